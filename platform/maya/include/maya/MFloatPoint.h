#pragma once
#include <maya/MPoint.h>
#include <maya/MStatus.h>

class MFloatPoint {
 public:
  MFloatPoint() = default;
  MFloatPoint(float xx, float yy, float zz = 0, float ww = 1) : x(xx), y(yy), z(zz), w(ww) {}
  MFloatPoint(const MPoint& p) : x((float)p.x), y((float)p.y), z((float)p.z), w((float)p.w) {}
  float operator[](unsigned int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  float& operator[](unsigned int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
  bool operator==(const MFloatPoint& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
  bool operator!=(const MFloatPoint& o) const { return !(*this == o); }
  MPoint asPoint() const { return MPoint(x, y, z, w); }
  MStatus setCast(const MPoint& p) { *this = MFloatPoint(p); return MS::kSuccess; }
  float x = 0, y = 0, z = 0, w = 1;
};
