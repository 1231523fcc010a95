#pragma once
// Small double-precision vector helpers for the modelling operations.
#include "engine/MeshData.h"

#include <cmath>

namespace mse::eval {

struct V3 {
  double x = 0, y = 0, z = 0;
  V3() = default;
  V3(double a, double b, double c) : x(a), y(b), z(c) {}
  explicit V3(const Float3& f) : x(f.x), y(f.y), z(f.z) {}
  Float3 f() const { return {float(x), float(y), float(z)}; }
  V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  V3 operator*(double s) const { return {x * s, y * s, z * s}; }
  V3& operator+=(const V3& o) {
    x += o.x, y += o.y, z += o.z;
    return *this;
  }
  double dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
  V3 cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  double length() const { return std::sqrt(dot(*this)); }
  V3 normalized() const {
    const double l = length();
    return l > 0 && std::isfinite(l) ? *this * (1 / l) : V3{};
  }
};

// Newell normal (unnormalised, length twice the area) of a loop of points.
template <class Get>
V3 newell(size_t n, Get&& at) {
  V3 s;
  for (size_t k = 0; k < n; ++k) {
    const V3 a = at(k), b = at((k + 1) % n);
    s.x += (a.y - b.y) * (a.z + b.z);
    s.y += (a.z - b.z) * (a.x + b.x);
    s.z += (a.x - b.x) * (a.y + b.y);
  }
  return s;
}

}  // namespace mse::eval
