#pragma once
// Tessellation of a NURBS surface into a polygon mesh on a grid of isoparms.
#include "engine/MeshData.h"
#include "engine/NurbsData.h"

#include <string>

namespace mse::geom {

struct TessellateOptions {
  // 1: `number` isoparms per span; any other value: `number` across the whole surface.
  int uType = 1, vType = 1;
  int uNumber = 3, vNumber = 3;
  bool triangles = false;  // split every quad in two
};

// Upper bound on grid samples; a larger request fails instead of allocating.
inline constexpr size_t kMaxTessellationSamples = size_t(1) << 22;

// Builds the mesh: vertices in grid order (u outer, v inner) with welded seams for
// closed and periodic directions and collapsed poles, faces oriented along du x dv, and a
// UV set "map1" from the parameters normalised to [0, 1]. False (with why) when the
// surface is not sound.
bool tessellateNurbs(const NurbsSurfaceData& surface, const TessellateOptions& options,
                     MeshData& out, std::string& why);

}  // namespace mse::geom
