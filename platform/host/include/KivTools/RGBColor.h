// Colour with alpha. Components are given and read back in a caller-chosen scale: the
// value times the scale is the 8-bit intensity (scale 255 for values in 0..1, scale 1
// for values in 0..255). Reading back with the scale a colour was stored with returns
// the stored values unchanged.
#pragma once

#include <windows.h>

class CRGBColor {
 public:
  CRGBColor() = default;
  CRGBColor(float r, float g, float b, float a = 1.0f, float scale = 255.0f) { SetColor(r, g, b, a, scale); }

  void SetColor(float r, float g, float b, float a = 1.0f, float scale = 255.0f);
  void GetColor4f(float out[4], float scale = 255.0f) const;

  float GetRed(float scale = 255.0f) const { return Get(0, scale); }
  float GetGreen(float scale = 255.0f) const { return Get(1, scale); }
  float GetBlue(float scale = 255.0f) const { return Get(2, scale); }
  float GetAlpha(float scale = 255.0f) const { return Get(3, scale); }
  // 8-bit intensity of component 0..3 (red, green, blue, alpha), rounded and clamped.
  BYTE GetByte(int component) const;

  // Stored form: 1.0 is full intensity.
  const float* GetUnit() const { return m_unit; }
  void SetUnit(const float unit[4]);

  bool operator==(const CRGBColor& other) const;

 private:
  float Get(int component, float scale) const;
  float m_unit[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
