// Compute functions of the tweaks: polyTweak and the tweak deformer.
#include "engine/AttrStore.h"
#include "engine/TypedData.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mse::eval {
namespace {

PlugPath path1(Node& n, const char* name) { return plugPath(n, {{name, -1}}); }

// The input geometry of deformer output og[g]: ip[g].ig.
std::shared_ptr<const MeshData> deformerInput(EvalContext& ctx, Node& n, const PlugPath& plug) {
  const int32_t g = std::max(plug.index(), 0);
  return inMesh(ctx, n, plugPath(n, {{"ip", g}, {"ig", -1}}));
}

void addOffsets(const DenseArray* d, std::vector<Float3>& pts, double scale) {
  if (!d || d->width() < 3) return;
  const size_t n = std::min(d->size(), pts.size());
  for (size_t i = 0; i < n; ++i) {
    if (!d->exists(i)) continue;
    pts[i].x = float(pts[i].x + scale * d->get(i, 0));
    pts[i].y = float(pts[i].y + scale * d->get(i, 1));
    pts[i].z = float(pts[i].z + scale * d->get(i, 2));
  }
}

bool polyTweak(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, path1(n, "ip"));
  if (!in) return false;
  const PlugPath tk = path1(n, "tk");
  const DenseArray* d = tk.empty() ? nullptr : n.denseArray(tk);
  if (!d || !d->size()) {
    out = meshValue(in);
    return true;
  }
  MeshData m = *in;
  addOffsets(d, m.points, 1.0);
  out = meshValue(std::move(m));
  return true;
}

bool tweak(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  auto in = deformerInput(ctx, n, plug);
  if (!in) return false;
  const int32_t g = std::max(plug.index(), 0);
  const double env = inDouble(ctx, n, "en", 1);
  const bool relative = inBool(ctx, n, "rtw", true);
  const PlugPath vl = plugPath(n, {{"vl", g}, {"vt", -1}}), pl = plugPath(n, {{"pl", g}, {"cp", -1}});
  const DenseArray* d = vl.empty() ? nullptr : n.denseArray(vl);
  if ((!d || !d->size()) && !pl.empty()) d = n.denseArray(pl);
  if (!d || !d->size() || env == 0) {
    out = meshValue(in);
    return true;
  }
  MeshData m = *in;
  if (relative) {
    addOffsets(d, m.points, env);
  } else if (d->width() >= 3) {
    const size_t cnt = std::min(d->size(), m.points.size());
    for (size_t i = 0; i < cnt; ++i) {
      if (!d->exists(i)) continue;
      Float3& p = m.points[i];
      p.x = float(p.x + env * (d->get(i, 0) - p.x));
      p.y = float(p.y + env * (d->get(i, 1) - p.y));
      p.z = float(p.z + env * (d->get(i, 2) - p.z));
    }
  }
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyTweak", polyTweak);
  registerCompute("tweak", tweak);
  return true;
}();

}  // namespace
}  // namespace mse::eval
