// unitConversion (input times its factor), pairBlend (two translations and rotations
// mixed by a weight) and blendWeighted (the weighted sum of its inputs).
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/RigInputs.h"

#include <cmath>

namespace mse::eval {
namespace {

bool unitConversion(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  const double cf = inDouble(ctx, n, "cf", 1);
  const PlugPath in = plugPath(n, {{"i", -1}});
  const Value v = in.empty() ? Value{} : evaluate(ctx.scene(), n, in);
  if (const Tuple* t = std::get_if<Tuple>(&v)) {
    Tuple r = *t;
    for (int i = 0; i < r.n; ++i) r.v[i] *= cf;
    out = r;
    return true;
  }
  double d = 0;
  if (!valueAsDouble(v, d)) return false;
  out = d * cf;
  return true;
}

// Rotation modes and translate modes: 0 blends, 1 takes input 1, 2 input 2.
double mixed(double a, double b, double w, int64_t mode) { return mode == 1 ? a : mode == 2 ? b : a + (b - a) * w; }

bool pairBlend(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  if (plug.depth > 1 || (plug.attr() && plug.attr()->parent)) return childOfTriple(ctx.scene(), n, plug, out);
  const double w = inDouble(ctx, n, "w", 1);
  const std::string& sn = plug.attr()->shortName;
  if (sn == "ot") {
    const Vec3 a = vec3In(n, "it1"), b = vec3In(n, "it2");
    const int64_t modes[3] = {inInt(ctx, n, "txm", 0), inInt(ctx, n, "tym", 0), inInt(ctx, n, "tzm", 0)};
    out = tripleValue({mixed(a[0], b[0], w, modes[0]), mixed(a[1], b[1], w, modes[1]), mixed(a[2], b[2], w, modes[2])});
    return true;
  }
  const Vec3 a = vec3In(n, "ir1"), b = vec3In(n, "ir2");
  const int64_t mode = inInt(ctx, n, "rm", 0);
  if (mode == 1 || mode == 2) {
    out = tripleValue(mode == 1 ? a : b);
    return true;
  }
  if (inInt(ctx, n, "ri", 0) == 0) {
    out = tripleValue({mixed(a[0], b[0], w, 0), mixed(a[1], b[1], w, 0), mixed(a[2], b[2], w, 0)});
    return true;
  }
  // Quaternion interpolation in the channels' rotate order.
  const RotateOrder ro = rotateOrderOf(inInt(ctx, n, "ro", 0));
  QuatMean m;
  m.add(quatFromRotation(eulerRotation(a, ro)), 1 - w);
  m.add(quatFromRotation(eulerRotation(b, ro)), w);
  out = tripleValue(eulerFromRotation(rotationFromQuat(m.result()), ro));
  return true;
}

bool blendWeighted(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  const PlugPath in = plugPath(n, {{"i", -1}}), wt = plugPath(n, {{"w", -1}});
  if (in.empty() || wt.empty()) return false;
  double sum = 0;
  for (int32_t i : usedIndices(ctx.scene(), n, in)) {
    const double v = numberAt(n, in.withIndex(i), 0), w = numberAt(n, wt.withIndex(i), 1);
    if (std::isfinite(v * w)) sum += v * w;
  }
  out = sum;
  return true;
}

const bool kRegistered = [] {
  registerCompute("unitConversion", unitConversion);
  registerCompute("pairBlend", pairBlend);
  registerCompute("blendWeighted", blendWeighted);
  return true;
}();

}  // namespace
}  // namespace mse::eval
