// animCurve nodes: the value at their input, which for time curves without an input
// connection is the scene's current time (time1.outTime, in the file's time unit, the
// unit key times are written in).
#include "eval/AnimCurve.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

#include "mb/MbValueText.h"

#include <cmath>

namespace mse::eval {
namespace {

double numberAt(const Node& n, const PlugPath& array, int32_t i, double fallback, bool* present = nullptr) {
  PlugPath e = array.withIndex(i);
  if (present) *present = n.hasStoredValue(e);
  double d = fallback;
  return valueAsDouble(n.getValue(e), d) ? d : fallback;
}

}  // namespace

std::vector<anim::Key> curveKeys(const Node& n, int defaultType) {
  std::vector<anim::Key> keys;
  const PlugPath ktv = plugPath(n, {{"ktv", -1}});
  if (ktv.empty()) return keys;
  const AttrDef* kt = ktv.attr()->findChild("kt");
  const AttrDef* kv = ktv.attr()->findChild("kv");
  const PlugPath kit = plugPath(n, {{"kit", -1}}), kot = plugPath(n, {{"kot", -1}});
  const PlugPath kix = plugPath(n, {{"kix", -1}}), kiy = plugPath(n, {{"kiy", -1}});
  const PlugPath kox = plugPath(n, {{"kox", -1}}), koy = plugPath(n, {{"koy", -1}});
  for (int32_t i : n.existingIndices(ktv)) {
    anim::Key k;
    const PlugPath e = ktv.withIndex(i);
    if (!valueAsDouble(n.getValue(e.child(kt)), k.time)) k.time = NAN;
    if (!valueAsDouble(n.getValue(e.child(kv)), k.value)) k.value = NAN;
    // Keys without a stored type take the curve's.
    bool hx = false, hy = false;
    k.inType = int(numberAt(n, kit, i, defaultType, &hx));
    if (!hx) k.inType = defaultType;
    k.outType = int(numberAt(n, kot, i, defaultType, &hx));
    if (!hx) k.outType = defaultType;
    k.inX = numberAt(n, kix, i, 1, &hx);
    k.inY = numberAt(n, kiy, i, 0, &hy);
    k.hasIn = hx || hy;
    k.outX = numberAt(n, kox, i, 1, &hx);
    k.outY = numberAt(n, koy, i, 0, &hy);
    k.hasOut = hx || hy;
    keys.push_back(k);
  }
  return keys;
}

namespace {

double currentTime(EvalContext& ctx) {
  Node* t = ctx.scene().findNode("time1");
  if (!t || !t->type()->isA("time")) return 0;
  const double v = inDouble(ctx, *t, "o", 0);
  return std::isfinite(v) ? v : 0;
}

bool animCurve(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  Scene& scene = ctx.scene();
  // animCurveT* take time, animCurveU* (driven keys) a number.
  const std::string_view type = n.typeName();
  const bool timeInput = type.size() > 9 && type.substr(0, 10) == "animCurveT";
  double input = 0;
  PlugPath in = plugPath(n, {{"i", -1}});
  if (timeInput && (in.empty() || !scene.connections().sourceOf(PlugRef{&n, in}))) input = currentTime(ctx);
  else input = inDouble(ctx, n, "i", 0);
  const int tan = int(inInt(ctx, n, "tan", anim::kAuto));
  const anim::Curve curve(curveKeys(n, tan), inBool(ctx, n, "wgt", false), int(inInt(ctx, n, "pre", 0)),
                          int(inInt(ctx, n, "pst", 0)), timeInput ? mb::framesPerSecond(scene.timeUnit) : 1.0);
  if (curve.dropped())
    warnOnce(scene, "keys:" + n.name(),
             n.name() + ": " + std::to_string(curve.dropped()) +
                 " keys are not finite or share a time with another; they are left out.");
  if (!curve.size()) return false;  // no keys: the channel keeps its value
  const double v = curve.evaluate(input);
  out = std::isfinite(v) ? v : 0.0;
  return true;
}

const bool kRegistered = [] {
  for (const char* t : {"animCurveTL", "animCurveTA", "animCurveTU", "animCurveTT", "animCurveUL", "animCurveUA",
                        "animCurveUU", "animCurveUT"})
    registerCompute(t, animCurve);
  return true;
}();

}  // namespace
}  // namespace mse::eval
