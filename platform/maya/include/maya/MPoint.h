#pragma once
#include <maya/MVector.h>

class MMatrix;

class MPoint {
 public:
  MPoint() = default;
  MPoint(double xx, double yy, double zz = 0, double ww = 1) : x(xx), y(yy), z(zz), w(ww) {}
  MPoint(const MVector& v) : x(v.x), y(v.y), z(v.z), w(1) {}
  double operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  double& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  MVector operator-(const MPoint& o) const { return {x - o.x, y - o.y, z - o.z}; }
  MPoint operator+(const MVector& v) const { return {x + v.x, y + v.y, z + v.z, w}; }
  MPoint operator-(const MVector& v) const { return {x - v.x, y - v.y, z - v.z, w}; }
  bool operator==(const MPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  bool operator!=(const MPoint& o) const { return !(*this == o); }
  MPoint operator*(const MMatrix& m) const;
  MPoint& operator*=(const MMatrix& m);
  bool isEquivalent(const MPoint& o, double tol = 1e-10) const {
    return std::fabs(x - o.x) <= tol && std::fabs(y - o.y) <= tol && std::fabs(z - o.z) <= tol &&
           std::fabs(w - o.w) <= tol;
  }
  double distanceTo(const MPoint& o) const { return (*this - o).length(); }
  double x = 0, y = 0, z = 0, w = 1;
  static const MPoint origin;
};
