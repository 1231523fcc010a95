// polyMirror: the selected faces mirrored across the plane through the pivot (world
// space through the input matrix), appended after the existing faces with their winding
// reversed; the mirrored vertices follow in vertex order. The ends of border edges that
// lie in the plane (within the merge threshold) are shared by both halves, moved onto it.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"
#include "eval/Vec3.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {
namespace {

bool mirrorOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string&) {
  bool any = false;
  const std::vector<uint8_t> sel = selectedComponents(ctx, n, "ics", ComponentType::Face, in.faceCount(), &any);
  if (!any) {
    out = in;
    return true;
  }
  // The axis: newer files name it (axis), older ones give a direction of +-X, +-Y, +-Z.
  int64_t axis = inInt(ctx, n, "a", 0);
  if (axis == 0) axis = inInt(ctx, n, "d", 0) / 2;
  axis = std::clamp<int64_t>(axis, 0, 2);
  double pv[3] = {0, 0, 0};
  inTriple(ctx, n, "p", pv);
  bool have = false;
  Mat4 world = inMatrix(ctx, n, "ix", &have);
  if (!have || !inBool(ctx, n, "ws", true)) world = Mat4{};
  const Mat4 local = world.inverse();
  const int64_t mergeMode = inInt(ctx, n, "mm", 1);
  const double threshold = inInt(ctx, n, "mtt", 0) == 1 ? std::max(0.0, inDouble(ctx, n, "mt", 0.001)) : 0.001;

  auto toWorld = [&](const Float3& p) {
    double x = p.x, y = p.y, z = p.z;
    world.transformPoint(x, y, z);
    return V3{x, y, z};
  };
  auto toLocal = [&](V3 p) {
    local.transformPoint(p.x, p.y, p.z);
    return p.f();
  };
  auto coord = [&](const V3& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
  auto setCoord = [&](V3& p, double c) { (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = c; };

  MeshEdit edit(in);
  edit.indexEdges();
  const double plane = coord(V3{pv[0], pv[1], pv[2]});
  // The seam: border edges lying in the plane (both ends within the threshold).
  auto onPlane = [&](int32_t v) { return std::abs(coord(toWorld(in.points[size_t(v)])) - plane) <= threshold; };
  std::vector<uint8_t> border(in.points.size(), 0);
  for (size_t e = 0; e < in.edges.size(); ++e)
    if (edit.edgeUseStart[e + 1] - edit.edgeUseStart[e] == 1 && onPlane(in.edges[e].v0) && onPlane(in.edges[e].v1))
      border[size_t(in.edges[e].v0)] = border[size_t(in.edges[e].v1)] = 1;
  std::vector<uint8_t> used(in.points.size(), 0);
  for (size_t f = 0; f < in.faceCount(); ++f)
    if (sel[f])
      for (int32_t k = in.faceStart(f); k < in.faceStart(f) + in.faceSize(f); ++k) used[size_t(in.faceVerts[size_t(k)])] = 1;
  std::vector<int32_t> twin(in.points.size(), -1);
  for (size_t v = 0; v < in.points.size(); ++v) {
    if (!used[v]) continue;
    V3 w = toWorld(in.points[v]);
    const double c = coord(w);
    if (mergeMode != 0 && border[v] && std::abs(c - plane) <= threshold) {
      setCoord(w, plane);
      edit.points[v] = toLocal(w);
      twin[v] = int32_t(v);
      continue;
    }
    setCoord(w, 2 * plane - c);
    twin[v] = edit.addPoint(toLocal(w));
  }
  for (size_t f = 0; f < in.faceCount(); ++f) {
    if (!sel[f]) continue;
    EditFace m;
    m.origin = int32_t(f);
    const int32_t b = in.faceStart(f), sz = in.faceSize(f);
    for (int32_t k = 0; k < sz; ++k) {
      const int32_t fv = b + (sz - k) % sz;
      m.corners.push_back(EditCorner{twin[size_t(in.faceVerts[size_t(fv)])], fv});
    }
    edit.addFace(std::move(m));
  }
  out = edit.finish(false);
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyMirror", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, mirrorOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
