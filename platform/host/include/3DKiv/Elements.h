// Elements of the point, vector and channel point lists: values plus a flag word
// (KIV_ELEMENT_UNDEFINED marks an element without a usable value).
#pragma once

#include <3DKiv/ElementFlags.h>
#include <KivTools/RGBColor.h>

// A geometry point.
class C3DPoint : public CElementFlags {
 public:
  C3DPoint() = default;
  C3DPoint(float px, float py, float pz) : x(px), y(py), z(pz) {}
  void Set(float px, float py, float pz) { x = px; y = py; z = pz; }
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A normal or direction vector.
class C3DVector : public CElementFlags {
 public:
  C3DVector() = default;
  C3DVector(float px, float py, float pz) : x(px), y(py), z(pz) {}
  void Set(float px, float py, float pz) { x = px; y = py; z = pz; }
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

// A texture coordinate. The host's v runs opposite to Maya's.
class CUVWPoint : public CElementFlags {
 public:
  CUVWPoint() = default;
  CUVWPoint(float pu, float pv, float pw = 0.0f) : u(pu), v(pv), w(pw) {}
  void Set(float pu, float pv, float pw = 0.0f) { u = pu; v = pv; w = pw; }
  float u = 0.0f, v = 0.0f, w = 0.0f;
};

// A vertex colour; red, green, blue, alpha as 8-bit intensities through GetByte, or in
// any scale through the colour.
class CVCPoint : public CElementFlags {
 public:
  void SetColor(float r, float g, float b, float a, float scale = 255.0f) { color.SetColor(r, g, b, a, scale); }
  void GetColor4f(float out[4], float scale = 255.0f) const { color.GetColor4f(out, scale); }
  BYTE GetRed() const { return color.GetByte(0); }
  BYTE GetGreen() const { return color.GetByte(1); }
  BYTE GetBlue() const { return color.GetByte(2); }
  BYTE GetAlpha() const { return color.GetByte(3); }
  CRGBColor color;
};
