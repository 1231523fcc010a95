#pragma once
// Encodes an attribute kept as ASCII text (an attribute the schema does not model) as the
// binary chunk Maya writes for the same setAttr.
#include "IffWriter.h"

#include <string>
#include <string_view>

namespace mse::mb {

// False (with why) for value forms that have no binary chunk here.
bool encodeRawAttr(std::string_view path, std::string_view text, double fps, IffWriter& w, std::string& why);

}  // namespace mse::mb
