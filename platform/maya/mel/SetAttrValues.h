#pragma once
// Parsing of setAttr value lists into engine values: scalars, tuples, compounds and the
// "-type" data forms of Maya ASCII files.
#include "NumberScan.h"

#include "engine/AttrDef.h"
#include "engine/PolyFaces.h"
#include "engine/Value.h"

#include <string>
#include <string_view>

namespace mse { class MappedFile; }

namespace mel {

struct UnitScale {
  double linear = 1.0;
  double angle = 1.0;
  double forKind(mse::DataKind k) const;
};

// One value of attribute def from the scan, for a "-type" name (empty: from the kind).
// Compounds are not handled here (their children are set one by one).
bool parseAttrValue(const mse::AttrDef& def, std::string_view typeName, NumberScan& ns,
                    const UnitScale& units, mse::Value& out, std::string* why);

// Typed data by its "-type" name; false with a reason when malformed. Types the engine
// does not model become opaque data holding the text.
bool parseTypedData(std::string_view typeName, NumberScan& ns, mse::Value& out, std::string* why);

// polyFaces records appended to faces; expectFaces = -1 when unknown. maxItems bounds
// every count read from the text.
bool parsePolyFaces(NumberScan& ns, mse::PolyFacesData& faces, int64_t expectFaces, std::string* why);
// The same over a whole value list; long lists are parsed on several threads, with the
// faces and the message the single-threaded parse gives. With source (the mapped file
// holding values), the text is handed back page by page as it is parsed.
bool parsePolyFacesText(std::string_view values, mse::PolyFacesData& faces, int64_t expectFaces, std::string* why,
                        const mse::MappedFile* source = nullptr);

}  // namespace mel
