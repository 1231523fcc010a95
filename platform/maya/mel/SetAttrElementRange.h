#pragma once
// setAttr on a range of compound elements whose child is a numeric multi
// (".wl[0:81].w", as skin clusters write their weights): each element's multi is
// written in the sparse form "count index value index value ...".
#include "Command.h"

#include <string>
#include <string_view>

namespace mse { class Node; }

namespace mel {

// False when attrText is not of that shape (nothing changed). Otherwise true, with
// `stored` telling whether the values were taken (why says what was wrong).
bool setElementRangeMulti(Context& ctx, mse::Node& node, std::string_view attrText, std::string_view values,
                          bool& stored, std::string* why);

}  // namespace mel
