// UV, normal and colour nodes: their geometry passes through unchanged in topology and
// points (their UV, normal and colour effects are not modelled yet).
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

namespace mse::eval {
namespace {

bool fromInput(EvalContext& ctx, Node& n, const char* input, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{input, -1}}));
  if (!in) return false;
  out = meshValue(in);
  return true;
}

const bool kRegistered = [] {
  for (const char* t : {"polyTweakUV", "polyPlanarProj", "polyAutoProj", "polyCylProj", "polySphProj",
                        "polyMapCut", "polyMapSew", "polyMapSewMove", "polyLayoutUV", "polySoftEdge", "polyNormal",
                        "polyColorPerVertex"})
    registerCompute(t, [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
      return fromInput(ctx, n, "ip", out);
    });
  registerCompute("createColorSet", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return fromInput(ctx, n, "ig", out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
