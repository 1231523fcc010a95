#include <KivTools/RGBColor.h>

#include <cmath>
#include <cstring>

// Stored as fractions of full intensity. With scale 255 the factors below are exactly
// 1, so colours given in 0..1 come back bit for bit.
void CRGBColor::SetColor(float r, float g, float b, float a, float scale) {
  const float factor = scale / 255.0f;
  m_unit[0] = r * factor;
  m_unit[1] = g * factor;
  m_unit[2] = b * factor;
  m_unit[3] = a * factor;
}

void CRGBColor::GetColor4f(float out[4], float scale) const {
  for (int i = 0; i < 4; ++i) out[i] = Get(i, scale);
}

float CRGBColor::Get(int component, float scale) const {
  if (component < 0 || component > 3) return 0.0f;
  if (scale == 0.0f) return 0.0f;
  return m_unit[component] * (255.0f / scale);
}

BYTE CRGBColor::GetByte(int component) const {
  if (component < 0 || component > 3) return 0;
  float v = m_unit[component] * 255.0f;
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 255.0f) return 255;
  return static_cast<BYTE>(std::lround(v));
}

void CRGBColor::SetUnit(const float unit[4]) { std::memcpy(m_unit, unit, sizeof m_unit); }

bool CRGBColor::operator==(const CRGBColor& other) const {
  // Bitwise, so that a NaN stored compares equal to itself after a round trip.
  return std::memcmp(m_unit, other.m_unit, sizeof m_unit) == 0;
}
