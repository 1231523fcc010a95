#pragma once
// The setAttr command, reading its own argument text.
#include "Command.h"

#include <string_view>

namespace mel {

bool runSetAttr(std::string_view args, Context& ctx);

}  // namespace mel
