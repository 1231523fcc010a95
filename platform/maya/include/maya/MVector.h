#pragma once
#include <maya/MTypes.h>

#include <cmath>

class MMatrix;

class MVector {
 public:
  MVector() = default;
  MVector(double xx, double yy, double zz = 0) : x(xx), y(yy), z(zz) {}
  explicit MVector(const double d[3]) : x(d[0]), y(d[1]), z(d[2]) {}
  double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : z; }
  double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : z; }
  MVector operator+(const MVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
  MVector operator-(const MVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
  MVector operator-() const { return {-x, -y, -z}; }
  MVector operator*(double s) const { return {x * s, y * s, z * s}; }
  MVector operator/(double s) const { return {x / s, y / s, z / s}; }
  double operator*(const MVector& o) const { return x * o.x + y * o.y + z * o.z; }
  MVector operator^(const MVector& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  MVector& operator+=(const MVector& o) { x += o.x; y += o.y; z += o.z; return *this; }
  MVector& operator-=(const MVector& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  MVector& operator*=(double s) { x *= s; y *= s; z *= s; return *this; }
  bool operator==(const MVector& o) const { return x == o.x && y == o.y && z == o.z; }
  bool operator!=(const MVector& o) const { return !(*this == o); }
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  MVector normal() const { double l = length(); return l > 0 ? *this / l : *this; }
  void normalize() { *this = normal(); }
  bool isEquivalent(const MVector& o, double tol = 1e-10) const {
    return std::fabs(x - o.x) <= tol && std::fabs(y - o.y) <= tol && std::fabs(z - o.z) <= tol;
  }
  MVector operator*(const MMatrix& m) const;  // direction: no translation
  double x = 0, y = 0, z = 0;
  static const MVector zero, xAxis, yAxis, zAxis;
};

inline MVector operator*(double s, const MVector& v) { return v * s; }
