// polyTweakUV: offsets per UV of one set (the current set unless uvSetName names one).
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshChannels.h"

#include <cmath>

namespace mse::eval {
namespace {

bool polyTweakUV(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  const PlugPath tk = plugPath(n, {{"uvtk", -1}});
  const DenseArray* d = tk.empty() ? nullptr : n.denseArray(tk);
  if (!d || !d->size() || d->width() < 2) {
    out = meshValue(in);
    return true;
  }
  MeshData m = *in;
  const int s = uvSetFor(m, inString(ctx, n, "uvs"), false);
  if (s < 0) {
    out = meshValue(std::move(m));
    return true;
  }
  MeshUVSet& set = m.uvSets[size_t(s)];
  const size_t count = std::min(d->size(), set.u.size());
  size_t bad = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!d->exists(i)) continue;
    const double du = d->get(i, 0), dv = d->get(i, 1);
    if (!std::isfinite(du) || !std::isfinite(dv)) {
      ++bad;
      continue;
    }
    set.u[i] = float(set.u[i] + du);
    set.v[i] = float(set.v[i] + dv);
  }
  for (size_t i = count; i < d->size(); ++i) bad += d->exists(i) && (d->get(i, 0) != 0 || d->get(i, 1) != 0);
  if (bad)
    warnOnce(ctx.scene(), "uvtweak:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " UV offsets name UVs the mesh does not have or are not numbers; they are ignored.");
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = (registerCompute("polyTweakUV", polyTweakUV), true);

}  // namespace
}  // namespace mse::eval
