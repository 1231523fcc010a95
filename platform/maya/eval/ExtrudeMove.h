#pragma once
// The move of extruded components (polyExtrudeFace, polyExtrudeEdge): local translate,
// scale, offset, twist and taper in the region's own frame about its centre, then world
// translate/rotate/scale about the pivot, each applied at fraction f of the extrusion
// (for divisions).
#include "engine/Evaluate.h"
#include "engine/Matrix.h"
#include "engine/Node.h"
#include "eval/Vec3.h"

namespace mse::eval {

struct MoveParams {
  V3 lt, ls{1, 1, 1}, t, r, s{1, 1, 1}, pivot;
  double offset = 0, twist = 0, taper = 1, thickness = 0;
  int divisions = 1;
  bool together = true;
  Mat4 world, toLocal;  // object to world and back (identity when not in world space)
};

struct RegionFrame {
  V3 centre, normal, tx, ty;
};

MoveParams readMoveParams(EvalContext& ctx, Node& n);
// A frame with its tangents from the centre and (unnormalised) normal.
RegionFrame makeFrame(const V3& centre, const V3& normal);
// `thicken` is the direction thickness moves the vertex (its normal over the moved
// faces); the region's normal when not given.
V3 moved(const MoveParams& p, const RegionFrame& fr, const V3& base, double f, const V3* thicken = nullptr);

}  // namespace mse::eval
