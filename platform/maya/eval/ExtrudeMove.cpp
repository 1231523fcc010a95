#include "eval/ExtrudeMove.h"

#include "eval/Inputs.h"
#include "eval/ModelingSupport.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {
namespace {

V3 triple(EvalContext& ctx, Node& n, const char* name, V3 def) {
  double v[3] = {def.x, def.y, def.z};
  inTriple(ctx, n, name, v);
  for (double& c : v)
    if (!std::isfinite(c)) c = 0;
  return {v[0], v[1], v[2]};
}

}  // namespace

MoveParams readMoveParams(EvalContext& ctx, Node& n) {
  MoveParams p;
  p.lt = triple(ctx, n, "lt", {});
  p.ls = triple(ctx, n, "ls", {1, 1, 1});
  p.t = triple(ctx, n, "t", {});
  p.r = triple(ctx, n, "ro", {});
  p.s = triple(ctx, n, "s", {1, 1, 1});
  double pv[3] = {0, 0, 0};
  if (inTriple(ctx, n, "pvt", pv)) p.pivot = {pv[0], pv[1], pv[2]};
  p.offset = inDouble(ctx, n, "off", 0);
  p.twist = inDouble(ctx, n, "twt", 0);
  p.taper = inDouble(ctx, n, "tp", 1);
  p.thickness = inDouble(ctx, n, "tk", 0);
  p.divisions = int(clampCount(inInt(ctx, n, "dv", 1), 1, 1 << 30));
  p.together = inBool(ctx, n, "kft", true);
  bool have = false;
  const Mat4 ix = inMatrix(ctx, n, "ix", &have);
  if (have && inBool(ctx, n, "ws", true)) {
    p.world = ix;
    p.toLocal = ix.inverse();
  }
  return p;
}

namespace {
V3 apply(const Mat4& m, V3 p) {
  m.transformPoint(p.x, p.y, p.z);
  return p;
}

// Rotation of v about unit axis k by angle a.
V3 rotateAbout(const V3& v, const V3& k, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return v * c + k.cross(v) * s + k * (k.dot(v) * (1 - c));
}

bool hasWorldMove(const MoveParams& p) {
  return p.t.length() > 0 || p.r.length() > 0 || p.s.x != 1 || p.s.y != 1 || p.s.z != 1;
}


}  // namespace

RegionFrame makeFrame(const V3& centre, const V3& normal) {
  RegionFrame fr;
  fr.centre = centre;
  fr.normal = normal.normalized();
  const V3 helper = std::abs(fr.normal.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0};
  fr.tx = helper.cross(fr.normal).normalized();
  fr.ty = fr.normal.cross(fr.tx);
  return fr;
}

V3 moved(const MoveParams& p, const RegionFrame& fr, const V3& base, double f, const V3* thicken) {
  V3 d = base - fr.centre;
  double lx = d.dot(fr.tx), ly = d.dot(fr.ty), lz = d.dot(fr.normal);
  const double sc = 1 + (p.taper - 1) * f;
  lx *= (1 + (p.ls.x - 1) * f) * sc;
  ly *= (1 + (p.ls.y - 1) * f) * sc;
  lz *= 1 + (p.ls.z - 1) * f;
  if (p.offset != 0) {
    const double r = std::sqrt(lx * lx + ly * ly);
    if (r > 0) {
      const double k = std::max(0.0, r - p.offset * f) / r;
      lx *= k, ly *= k;
    }
  }
  V3 local = fr.tx * lx + fr.ty * ly;
  if (p.twist != 0) local = rotateAbout(local, fr.normal, p.twist * f);
  V3 out = fr.centre + local + fr.normal * lz;
  out += (fr.tx * p.lt.x + fr.ty * p.lt.y + fr.normal * p.lt.z) * f;
  out += (thicken ? *thicken : fr.normal) * (p.thickness * f);
  if (hasWorldMove(p)) {
    V3 w = apply(p.world, out) - p.pivot;
    w = V3{w.x * (1 + (p.s.x - 1) * f), w.y * (1 + (p.s.y - 1) * f), w.z * (1 + (p.s.z - 1) * f)};
    Mat4 rot = Mat4::rotX(p.r.x * f) * Mat4::rotY(p.r.y * f) * Mat4::rotZ(p.r.z * f);
    rot.transformVector(w.x, w.y, w.z);
    out = apply(p.toLocal, w + p.pivot + p.t * f);
  }
  return out;
}


}  // namespace mse::eval
