#pragma once
// The unit names of currentUnit, short or long ("m", "meter").
#include <string_view>

namespace mse {

// Centimetres per linear unit; 0 for a name that is none.
double cmPerLinearUnit(std::string_view name);
// Radians per angular unit; 0 for a name that is none.
double radiansPerAngularUnit(std::string_view name);

}  // namespace mse
