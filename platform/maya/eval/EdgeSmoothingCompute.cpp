// polySoftEdge: each component edge becomes soft when the angle between its two faces'
// normals is within `angle`, hard otherwise; a border edge is soft for any angle above
// zero. Normals are taken after inputMatrix in world space, as the angle is seen there.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshChannels.h"

#include <cmath>

namespace mse::eval {
namespace {

constexpr double kPi = 3.14159265358979323846;

bool polySoftEdge(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  const double angle = inDouble(ctx, n, "a", kPi / 6);  // radians
  MeshData m = *in;
  const Corners c = cornersOf(m);
  auto comps = inComponents(ctx, n, "ics");
  size_t bad = 0;
  const std::vector<uint8_t> sel = comps ? componentMask(comps.get(), ComponentType::Edge, m.edges.size(), &bad)
                                         : std::vector<uint8_t>(m.edges.size(), 1);
  if (bad)
    warnOnce(ctx.scene(), "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " components name edges the mesh does not have; they are ignored.");
  MeshData world;
  const MeshData* shape = &m;
  bool haveMatrix = false;
  const Mat4 ix = inMatrix(ctx, n, "ix", &haveMatrix);
  if (haveMatrix && inBool(ctx, n, "ws", true) && !ix.isIdentity()) {
    world.points = m.points;
    world.faceLoops = m.faceLoops, world.loopStarts = m.loopStarts, world.faceVerts = m.faceVerts;
    for (Float3& p : world.points) {
      double x = p.x, y = p.y, z = p.z;
      ix.transformPoint(x, y, z);
      p = Float3{float(x), float(y), float(z)};
    }
    shape = &world;
  }
  std::vector<Float3> normal(m.faceCount());
  std::vector<uint8_t> known(m.faceCount(), 0);
  auto faceNormal = [&](int32_t f) {
    if (!known[size_t(f)]) normal[size_t(f)] = shape->faceNormal(size_t(f)), known[size_t(f)] = 1;
    return normal[size_t(f)];
  };
  const double limit = std::cos(std::clamp(angle, 0.0, kPi));
  for (size_t e = 0; e < m.edges.size(); ++e) {
    if (!sel[e]) continue;
    if (!(angle > 0)) {
      m.edges[e].smooth = false;
      continue;
    }
    if (!c.manifold[e]) {
      m.edges[e].smooth = true;
      continue;
    }
    const Float3 a = faceNormal(c.face[size_t(c.side0[e])]), b = faceNormal(c.face[size_t(c.side1[e])]);
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    m.edges[e].smooth = angle >= kPi || dot >= limit - 1e-9;
  }
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = (registerCompute("polySoftEdge", polySoftEdge), true);

}  // namespace
}  // namespace mse::eval
