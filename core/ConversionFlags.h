// Conversion flags of CMayaConverter: which parts of a mesh are read and written.
#pragma once

enum : unsigned int {
  CF_UV_SETS = 0x0001,
  CF_COLOR_SETS = 0x0002,
  CF_NORMALS = 0x0004,
  CF_MATERIALS = 0x0010,
  CF_WORLD_SPACE = 0x8000,
};

// What both requests convert with: everything, points and normals in world space.
inline constexpr unsigned int kRequestConversionFlags = 0x80FF;
