#pragma once
// Node type ids of Maya binary files: the 4-character id of each built-in node type, and
// the names this stand-in gives to ids it cannot name.
#include <cstdint>
#include <string>
#include <string_view>

namespace mse::mb {

// The built-in type of an id, or empty when the table does not hold it.
std::string_view typeNameOfId(uint32_t id);
// The id of a built-in type name; 0 when the table does not hold it.
uint32_t idOfTypeName(std::string_view name);

// A node type whose id the reader could not name is kept as an unknown type called
// "mbType_XXXX" (or "mbType_0x0011abcd"), so writing it back restores the same id.
std::string placeholderTypeName(uint32_t id);
// The id inside a placeholder name; 0 when the name is not one.
uint32_t idOfPlaceholder(std::string_view name);

}  // namespace mse::mb
