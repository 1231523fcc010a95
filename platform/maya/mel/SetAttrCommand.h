#pragma once
// The setAttr command, reading its own argument text.
#include "Command.h"

#include <string_view>

namespace mel {

bool runSetAttr(std::string_view args, Context& ctx);
// Where the values start in setAttr's argument text (after the flags and the plug), as
// runSetAttr sees it; empty when the head is malformed. Safe on any thread.
std::string_view setAttrValueText(std::string_view args);

}  // namespace mel
