#pragma once
// The "xform" form of a matrix attribute (dagPose and similar nodes) in a MATR chunk:
// 41 big-endian 8-byte slots, the 37 values of the ASCII form in its order, with the
// rotate order as a u32 in its slot, the rotation as a quaternion (derived, slots 36-39)
// after the inverse parent scale, and the compensate flag as the fifth byte of the last.
#include <string>
#include <string_view>
#include <vector>

namespace mse::mb {

constexpr size_t kXformValues = 37;  // as the ASCII form lists them
constexpr size_t kXformBytes = 41 * 8;

// False when data is not kXformBytes long.
bool decodeXformMatrix(std::string_view data, std::vector<double>& values);
// values holds kXformValues numbers.
std::string encodeXformMatrix(const std::vector<double>& values);

}  // namespace mse::mb
