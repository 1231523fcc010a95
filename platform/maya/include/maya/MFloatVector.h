#pragma once
#include <maya/MVector.h>

class MFloatVector {
 public:
  MFloatVector() = default;
  MFloatVector(float xx, float yy, float zz = 0) : x(xx), y(yy), z(zz) {}
  MFloatVector(const MVector& v) : x((float)v.x), y((float)v.y), z((float)v.z) {}
  float operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
  float& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }
  MFloatVector operator+(const MFloatVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  MFloatVector operator-(const MFloatVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  MFloatVector operator*(float s) const { return {x * s, y * s, z * s}; }
  float operator*(const MFloatVector& o) const { return x * o.x + y * o.y + z * o.z; }
  bool operator==(const MFloatVector& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const MFloatVector& o) const { return !(*this == o); }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  MFloatVector normal() const { float l = length(); return l > 0 ? MFloatVector(x / l, y / l, z / l) : *this; }
  MVector asVector() const { return MVector(x, y, z); }
  float x = 0, y = 0, z = 0;
};
