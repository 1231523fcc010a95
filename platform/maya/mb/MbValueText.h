#pragma once
// Turns attribute chunks and ATTR records into the setAttr / addAttr statements of the
// same value in a Maya ASCII file (values in internal units, as the chunks hold them).
#include "MbAttrChunk.h"
#include "MelText.h"

#include <string>
#include <string_view>

namespace mse::mb {

struct ValueTextContext {
  double fps = 24;  // time unit of the file: key times are stored in ticks of 1/6000 s
  std::string_view stateWords;  // "-l on -k off": the states the chunk's flag byte gives
  double ticksPerSecond = 0;     // of 64-bit time values (TDUR); 0 when the file has none
  bool timeAttr = false;         // the chunk's attribute holds a time
};

enum class ValueTextResult {
  Statement,  // t holds a statement to run
  Skip,       // nothing to set (a flags-only chunk)
  Keep,       // not understood: keep the chunk as it is (why says what)
};

ValueTextResult setAttrText(const MbAttrChunk& a, const ValueTextContext& ctx, MelText& t, std::string& why);

// An ATTR record as an addAttr statement; false (with why) for layouts not understood.
bool addAttrText(std::string_view payload, MelText& t, std::string& why);

double framesPerSecond(std::string_view timeUnit);

// Component type prefixes of component-list chunks: CMDF -> "f" ...; empty when unknown.
std::string_view componentPrefixOfTag(uint32_t tag);
uint32_t componentTagOfPrefix(std::string_view prefix);

}  // namespace mse::mb
