// The UV projections: polyPlanarProj, polyCylProj and polySphProj give the component
// faces new UVs from the points seen through the projection manipulator (centre
// projectionCenter, rotation rotate in xyz order, both in world space when worldSpace is
// set, the points then going through inputMatrix). The map's 0..1 square spans
// projectionScale: width and height for planar, horizontal sweep and height for
// cylindrical, horizontal and vertical sweeps for spherical (all held in the file's linear
// unit; sweeps read as degrees once in centimetres). imageCenter, imageScale and rotationAngle then
// place the map. Sweeps are measured around the manipulator's y axis from its z axis.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshChannels.h"

#include "engine/TransformMath.h"

#include <cmath>
#include <unordered_map>

namespace mse::eval {
namespace {

enum class Kind { Planar, Cylindrical, Spherical };

constexpr double kPi = 3.14159265358979323846;

double centimetresPer(const std::string& unit) {
  static const std::unordered_map<std::string, double> k = {
      {"millimeter", 0.1}, {"mm", 0.1},      {"centimeter", 1},  {"cm", 1},        {"meter", 100},
      {"m", 100},          {"kilometer", 1e5}, {"km", 1e5},      {"inch", 2.54},   {"in", 2.54},
      {"foot", 30.48},     {"ft", 30.48},    {"yard", 91.44},    {"yd", 91.44},    {"mile", 160934.4},
      {"mi", 160934.4}};
  auto it = k.find(unit);
  return it == k.end() ? 1.0 : it->second;
}

bool finite2(const double d[2]) { return std::isfinite(d[0]) && std::isfinite(d[1]); }

bool inPair(EvalContext& ctx, Node& n, const char* name, double out[2]) {
  const Value v = ctx.input(n, name);
  const Tuple* t = std::get_if<Tuple>(&v);
  if (!t || t->n < 2 || !std::isfinite(t->v[0]) || !std::isfinite(t->v[1])) return false;
  out[0] = t->v[0], out[1] = t->v[1];
  return true;
}

struct Projection {
  Kind kind = Kind::Planar;
  Mat4 toLocal;              // object point -> manipulator frame
  double scale[2] = {1, 1};  // planar: lengths; others: sweeps in radians
  double centre[2] = {0.5, 0.5}, imageScale[2] = {1, 1};
  double cosA = 1, sinA = 0;
  bool seamCorrect = true;

  // Map coordinates before placement, and the angle around the axis (for seams).
  void local(const Float3& p, double& u, double& v, double& theta) const {
    double x = p.x, y = p.y, z = p.z;
    toLocal.transformPoint(x, y, z);
    theta = 0;
    switch (kind) {
      case Kind::Planar:
        u = x / scale[0], v = y / scale[1];
        return;
      case Kind::Cylindrical:
        theta = std::atan2(x, z);
        u = theta, v = y / scale[1];
        return;
      case Kind::Spherical:
        theta = std::atan2(x, z);
        u = theta, v = std::atan2(y, std::hypot(x, z)) / scale[1];
        return;
    }
  }
  void place(double u, double v, float& outU, float& outV) const {
    const double r[2] = {u * cosA - v * sinA, u * sinA + v * cosA};
    outU = float(r[0] * imageScale[0] + centre[0]);
    outV = float(r[1] * imageScale[1] + centre[1]);
  }
};

bool project(EvalContext& ctx, Node& n, Value& out, Kind kind) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  Scene& scene = ctx.scene();
  Projection p;
  p.kind = kind;
  double pc[3] = {0, 0, 0}, ro[3] = {0, 0, 0};
  inTriple(ctx, n, "pc", pc);
  inTriple(ctx, n, "ro", ro);
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(pc[i])) pc[i] = 0;
    if (!std::isfinite(ro[i])) ro[i] = 0;  // angles are held in radians
  }
  bool haveMatrix = false;
  const Mat4 ix = inMatrix(ctx, n, "ix", &haveMatrix);
  const Mat4 frame = rotationMatrix(ro[0], ro[1], ro[2], RotateOrder::XYZ) * Mat4::translation(pc[0], pc[1], pc[2]);
  bool ok = true;
  const Mat4 inv = frame.inverse(&ok);
  p.toLocal = (inBool(ctx, n, "ws", false) && haveMatrix ? ix : Mat4{}) * inv;

  double ps[2] = {kind == Kind::Planar ? 1.0 : 180.0, kind == Kind::Spherical ? 90.0 : 1.0};
  inPair(ctx, n, "ps", ps);
  // projectionScale is held in the file's linear unit, unlike the lengths of points.
  const double cm = centimetresPer(scene.linearUnit);
  ps[0] *= cm, ps[1] *= cm;
  if (kind != Kind::Planar) ps[0] *= kPi / 180.0;
  if (kind == Kind::Spherical) ps[1] *= kPi / 180.0;
  p.scale[0] = ps[0], p.scale[1] = ps[1];
  inPair(ctx, n, "ic", p.centre);
  inPair(ctx, n, "is", p.imageScale);
  const double ra = inDouble(ctx, n, "ra", 0);
  p.cosA = std::cos(ra), p.sinA = std::sin(ra);
  p.seamCorrect = inBool(ctx, n, "sc", true);
  if (kind == Kind::Planar && inBool(ctx, n, "per", false))
    warnOnce(scene, "perspective:" + n.name(),
             n.name() + ": a projection from a camera's perspective is computed as a parallel projection along the manipulator.");
  auto keep = [&](const char* why) {
    warnOnce(scene, "projection:" + n.name(), n.name() + ": " + why + "; the mesh keeps its UVs.");
    out = meshValue(in);
    return true;
  };
  if (!ok) return keep("the projection's placement cannot be inverted");
  if (!finite2(p.scale) || p.scale[0] == 0 || p.scale[1] == 0) return keep("the projection has no extent");

  MeshData m = *in;
  const int s = uvSetFor(m, inString(ctx, n, "uvs"), true);
  MeshUVSet& set = m.uvSets[size_t(s)];
  auto comps = inComponents(ctx, n, "ics");
  size_t bad = 0;
  std::vector<uint8_t> faces = comps ? componentMask(comps.get(), ComponentType::Face, m.faceCount(), &bad)
                                     : std::vector<uint8_t>(m.faceCount(), 1);
  if (bad)
    warnOnce(scene, "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " components name faces the mesh does not have; they are ignored.");

  // Map coordinates per vertex of the projected faces; seam-corrected corners use the
  // angle one turn on, as a UV of their own.
  const size_t nv = m.points.size();
  std::vector<double> pu(nv), pv(nv), theta(nv);
  std::vector<uint8_t> used(nv, 0);
  for (size_t f = 0; f < m.faceCount(); ++f) {
    if (!faces[f]) continue;
    for (int32_t k = m.loopStarts[size_t(m.faceLoops[f])]; k < m.loopStarts[size_t(m.faceLoops[f + 1])]; ++k) {
      const size_t v = size_t(m.faceVerts[size_t(k)]);
      if (!used[v]) p.local(m.points[v], pu[v], pv[v], theta[v]);
      used[v] = 1;
    }
  }
  // Corner wraps: a face spanning more than half a turn moves its negative side on.
  std::vector<uint8_t> wrapped(m.faceVerts.size(), 0);
  if (kind != Kind::Planar && p.seamCorrect)
    for (size_t f = 0; f < m.faceCount(); ++f) {
      if (!faces[f]) continue;
      const int32_t b = m.loopStarts[size_t(m.faceLoops[f])], e = m.loopStarts[size_t(m.faceLoops[f + 1])];
      double lo = 1e9, hi = -1e9;
      for (int32_t k = b; k < e; ++k) {
        const double t = theta[size_t(m.faceVerts[size_t(k)])];
        lo = std::min(lo, t), hi = std::max(hi, t);
      }
      if (hi - lo <= kPi) continue;
      for (int32_t k = b; k < e; ++k) wrapped[size_t(k)] = theta[size_t(m.faceVerts[size_t(k)])] < 0;
    }
  // New UVs in vertex order, the wrapped copies after the plain ones.
  std::vector<int32_t> plainId(nv, -1), wrapId(nv, -1);
  std::vector<uint8_t> needWrap(nv, 0), needPlain(nv, 0);
  for (size_t f = 0; f < m.faceCount(); ++f) {
    if (!faces[f]) continue;
    for (int32_t k = m.loopStarts[size_t(m.faceLoops[f])]; k < m.loopStarts[size_t(m.faceLoops[f + 1])]; ++k)
      (wrapped[size_t(k)] ? needWrap : needPlain)[size_t(m.faceVerts[size_t(k)])] = 1;
  }
  bool finite = true;
  auto addUV = [&](size_t v, bool wrap) {
    double u = pu[v];
    if (kind != Kind::Planar) u = (theta[v] + (wrap ? 2 * kPi : 0)) / p.scale[0];
    float fu, fv;
    p.place(u, pv[v], fu, fv);
    finite = finite && std::isfinite(fu) && std::isfinite(fv);
    set.u.push_back(fu);
    set.v.push_back(fv);
    return int32_t(set.u.size()) - 1;
  };
  for (size_t v = 0; v < nv; ++v)
    if (needPlain[v]) plainId[v] = addUV(v, false);
  for (size_t v = 0; v < nv; ++v)
    if (needWrap[v]) wrapId[v] = addUV(v, true);
  if (!finite) return keep("the projection gives UVs that are not finite numbers");
  for (size_t f = 0; f < m.faceCount(); ++f) {
    if (!faces[f]) continue;
    for (int32_t k = m.loopStarts[size_t(m.faceLoops[f])]; k < m.loopStarts[size_t(m.faceLoops[f + 1])]; ++k) {
      const size_t v = size_t(m.faceVerts[size_t(k)]);
      set.ids[size_t(k)] = wrapped[size_t(k)] ? wrapId[v] : plainId[v];
    }
  }
  dropUnusedUVs(set);
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyPlanarProj", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) { return project(ctx, n, out, Kind::Planar); });
  registerCompute("polyCylProj", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) { return project(ctx, n, out, Kind::Cylindrical); });
  registerCompute("polySphProj", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) { return project(ctx, n, out, Kind::Spherical); });
  return true;
}();

}  // namespace
}  // namespace mse::eval
