#pragma once
#include <maya/MTypes.h>

class MColor {
 public:
  enum MColorType { kRGB, kHSV, kCMY, kCMYK };
  MColor() = default;
  MColor(float rr, float gg, float bb = 0, float aa = 1) : r(rr), g(gg), b(bb), a(aa) {}
  // Components given in a colour model; only kRGB is converted exactly (others via RGB).
  MColor(MColorType type, float c1, float c2, float c3, float alpha = 1);
  MColor(MColorType type, double c1, double c2, double c3, double alpha = 1)
      : MColor(type, (float)c1, (float)c2, (float)c3, (float)alpha) {}
  MColor(MColorType type, unsigned char c1, unsigned char c2, unsigned char c3,
         unsigned char alpha = 255)
      : MColor(type, c1 / 255.0f, c2 / 255.0f, c3 / 255.0f, alpha / 255.0f) {}
  bool set(MColorType type, float c1, float c2, float c3, float alpha = 1) {
    *this = MColor(type, c1, c2, c3, alpha);
    return true;
  }
  float operator[](unsigned int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
  float& operator[](unsigned int i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
  bool operator==(const MColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
  bool operator!=(const MColor& o) const { return !(*this == o); }
  MColor operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  MColor operator+(const MColor& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  float r = 0, g = 0, b = 0, a = 1;
};
