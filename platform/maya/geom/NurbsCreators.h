#pragma once
// The NURBS primitives of the creator nodes as CV grids in Maya's layout (U first, V
// fastest). Curves are non-rational: the CVs are placed so that the surface passes
// through the exact shape at every knot (on circles a regular polygon of CVs, on open
// profiles an interpolating fit whose end tangents follow the shape).
#include "engine/Matrix.h"
#include "engine/NurbsData.h"

#include <array>
#include <string>

namespace mse::geom {

// Largest CV grid a creator makes; past it the node yields nothing.
inline constexpr size_t kMaxCreatorCvs = size_t(1) << 22;

struct RevolveParams {
  std::array<double, 3> axis{0, 1, 0}, pivot{0, 0, 0};
  double startSweep = 0, endSweep = 6.283185307179586;  // radians
  int degree = 3, sections = 8, spans = 1;
};

// Each returns false (why says it) when the parameters cannot make a surface.
bool makeSphere(const RevolveParams& p, double radius, NurbsSurfaceData& out, std::string& why);
bool makeCylinder(const RevolveParams& p, double radius, double height, NurbsSurfaceData& out, std::string& why);
bool makeCone(const RevolveParams& p, double radius, double height, NurbsSurfaceData& out, std::string& why);
bool makeTorus(const RevolveParams& p, double radius, double minorRadius, double minorSweep, NurbsSurfaceData& out,
               std::string& why);
// A plane of width x length in the plane normal to axis, patchesU x patchesV spans.
bool makePlane(const std::array<double, 3>& axis, const std::array<double, 3>& pivot, double width, double length,
               int degree, int patchesU, int patchesV, NurbsSurfaceData& out, std::string& why);
// Side `side` (0..5: top, bottom, left, right, front, back) of a box width x length x
// height centred on the pivot, with its normal outwards.
bool makeCubeSide(int side, const std::array<double, 3>& axis, const std::array<double, 3>& pivot, double width,
                  double length, double height, int degree, int patchesU, int patchesV, NurbsSurfaceData& out,
                  std::string& why);

}  // namespace mse::geom
