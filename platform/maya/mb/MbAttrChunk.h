#pragma once
// Attribute chunks inside a node form: the attribute path, one flag byte, an element
// count when the flags say so (setAttr -s), then the value in the layout of the tag.
#include <cstdint>
#include <string>
#include <string_view>

namespace mse::mb {

// Flag byte bits (the rest are kept as read, their meaning is not known).
enum : uint8_t {
  kAttrFlagLocked = 0x01,
  kAttrFlagChannelBox = 0x02,
  kAttrFlagKeyable = 0x04,
  kAttrFlagCount = 0x08,  // a u32 element count follows the flag byte
  kAttrFlagNotKeyable = 0x10,  // "-k off" given on an attribute the engine does not know
  kAttrFlagBase = 0x20,   // set on nearly every chunk Maya writes
  kAttrFlagStated = 0x40,  // the lock, keyable and channel box bits were given explicitly
};

struct MbAttrChunk {
  uint32_t tag = 0;
  std::string_view path;  // "t", "uvst[0].uvsp[0:249]"
  uint8_t flags = 0;
  bool hasCount = false;
  uint32_t count = 0;
  std::string_view data;  // the value bytes
};

// Splits an attribute chunk payload; false when the path or the count is cut off.
bool splitAttrChunk(uint32_t tag, std::string_view payload, MbAttrChunk& out);

// The setAttr flags ("-l on -k off") a chunk's flag byte states. Explicit states read as
// they are; otherwise keyable counts only where it differs from the attribute's default
// (known says whether the attribute is known, keyable its default).
std::string stateFlagWords(uint8_t flags, bool known, bool keyableByDefault);

// Builds the head of an attribute chunk payload.
std::string attrChunkHead(std::string_view path, uint8_t flags, bool withCount = false, uint32_t count = 0);

}  // namespace mse::mb
