// The softMod and cluster deformers: each point moves by the handle's transformation
// (bindPreMatrix then matrix, in world space through geomMatrix), scaled by its weight
// (weightList, 1 when unset) and the envelope; softMod also by its falloff curve over
// the distance from the falloff centre, zero beyond the radius.
#include "engine/AttrStore.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {
namespace {

struct RampKey {
  double pos, value;
  int64_t interp;
};

std::vector<RampKey> readRamp(EvalContext& ctx, Node& n, const char* attr) {
  std::vector<RampKey> keys;
  const std::string a(attr);
  for (int32_t i : usedIndices(ctx.scene(), n, plugPath(n, {{attr, -1}}))) {
    const std::string base = a + "[" + std::to_string(i) + "].";
    RampKey k{inDouble(ctx, n, base + a + "p", 0), inDouble(ctx, n, base + a + "fv", 0), inInt(ctx, n, base + a + "i", 1)};
    keys.push_back(k);
  }
  std::sort(keys.begin(), keys.end(), [](const RampKey& x, const RampKey& y) { return x.pos < y.pos; });
  return keys;
}

double rampAt(const std::vector<RampKey>& keys, double x) {
  if (keys.empty()) return 1 - std::clamp(x, 0.0, 1.0);
  if (x <= keys.front().pos) return keys.front().value;
  if (x >= keys.back().pos) return keys.back().value;
  size_t i = 0;
  while (i + 2 < keys.size() && keys[i + 1].pos <= x) ++i;
  const RampKey &a = keys[i], &b = keys[i + 1];
  const double span = b.pos - a.pos;
  double t = span > 0 ? (x - a.pos) / span : 0;
  switch (a.interp) {
    case 0: return a.value;
    case 1: break;
    default: t = t * t * (3 - 2 * t); break;  // smooth and spline ends flat
  }
  return a.value + (b.value - a.value) * t;
}

bool deform(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out, bool soft) {
  const int32_t g = std::max(plug.index(), 0);
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", g}, {"ig", -1}}));
  if (!in) return false;
  const double env = inDouble(ctx, n, "en", 1);
  if (env == 0) {
    out = meshValue(in);
    return true;
  }
  const Mat4 geom = inMatrix(ctx, n, plugPath(n, {{"gm", g}}));
  bool invOk = true;
  const Mat4 geomInv = geom.inverse(&invOk);
  if (!invOk) return false;
  const Mat4 move = geom * inMatrix(ctx, n, "pm") * inMatrix(ctx, n, "ma") * geomInv;
  double centre[3] = {0, 0, 0};
  inTriple(ctx, n, "fcr", centre);
  const double radius = inDouble(ctx, n, "fr", 5);
  const bool inX = inBool(ctx, n, "fix", true), inY = inBool(ctx, n, "fiy", true), inZ = inBool(ctx, n, "fiz", true);
  const std::vector<RampKey> ramp = soft ? readRamp(ctx, n, "fc") : std::vector<RampKey>{};
  PlugPath wp = plugPath(n, {{"wl", g}, {"w", -1}});
  const DenseArray* weights = wp.empty() ? nullptr : n.denseArray(wp);

  MeshData m = *in;
  for (size_t v = 0; v < m.points.size(); ++v) {
    double w = env;
    if (weights && v < weights->size() && weights->exists(v)) w *= weights->get(v, 0);
    const Float3 p = in->points[v];
    if (soft) {
      double x = p.x, y = p.y, z = p.z;
      geom.transformPoint(x, y, z);
      const double dx = inX ? x - centre[0] : 0, dy = inY ? y - centre[1] : 0, dz = inZ ? z - centre[2] : 0;
      const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
      if (!(radius > 0) || d >= radius) continue;
      w *= rampAt(ramp, d / radius);
    }
    if (w == 0 || !std::isfinite(w)) continue;
    double x = p.x, y = p.y, z = p.z;
    move.transformPoint(x, y, z);
    m.points[v] = Float3{float(p.x + w * (x - p.x)), float(p.y + w * (y - p.y)), float(p.z + w * (z - p.z))};
  }
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("softMod", [](EvalContext& ctx, Node& n, const PlugPath& p, Value& out) {
    return deform(ctx, n, p, out, true);
  });
  registerCompute("cluster", [](EvalContext& ctx, Node& n, const PlugPath& p, Value& out) {
    return deform(ctx, n, p, out, false);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
