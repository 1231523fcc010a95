#pragma once
// ATTR records: one dynamic attribute (addAttr) of a node. Layout, big-endian:
//   kind tag, u32 flags, [u32 child count: compounds only], u32 1, data tag,
//   long name\0, short name\0, parent name\0, u32 0,
//   [f64 min: flag 0x02] [f64 max: flag 0x04] ["DBLE" f64 default: flag 0x08],
//   [enums: u32 n, n times (i32 value, name\0)]
// Kinds seen in Maya's files: aBOL aDBL aMSG aTYP (data tag = the value's chunk tag)
// and aCPD (data tag CMPD). The other numeric kinds and the tags of tuples (aCPD with
// the tuple's chunk tag), enums (aENM) and generic data (aTYP with data tag 0) follow
// the same pattern.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mse {
struct AttrDef;
}

namespace mse::mb {

enum : uint32_t {
  kAttrRecMulti = 0x01,
  kAttrRecMin = 0x02,
  kAttrRecMax = 0x04,
  kAttrRecDefault = 0x08,
  kAttrRecCompound = 0x10,
  kAttrRecChild = 0x20,
  kAttrRecBase = 0x40,
};

struct MbAttrRecord {
  uint32_t kind = 0;
  uint32_t flags = kAttrRecBase;
  uint32_t children = 0;
  uint32_t dataTag = 0;
  std::string longName, shortName, parent;
  double min = 0, max = 0, defaultValue = 0;
  std::vector<std::pair<int32_t, std::string>> enumFields;
};

bool decodeAttrRecord(std::string_view payload, MbAttrRecord& out, std::string& why);
std::string encodeAttrRecord(const MbAttrRecord& r);

// The record of a dynamic attribute definition (not of its children); false with why
// when its kind has no record.
bool attrRecordOfDef(const AttrDef& d, MbAttrRecord& out, std::string& why);

}  // namespace mse::mb
