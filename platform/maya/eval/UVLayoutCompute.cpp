// Nodes whose UVs come from a packing or unfolding solver (polyLayoutUV, polyAutoProj,
// the unfold and optimise nodes): their result cannot be reproduced exactly, so the mesh
// keeps its input UVs, with one warning naming the node. Geometry passes through.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

namespace mse::eval {

namespace {
const char* const kUVSolverTypes[] = {"polyLayoutUV", "polyAutoProj", "polyOptUvs", "Unfold3DUnfold", "Unfold3DOptimize"};

bool keepInputUVs(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  warnOnce(ctx.scene(), "uvsolver:" + n.name(),
           n.name() + ": the UVs of " + n.typeName() + " nodes are not computed; the mesh keeps the UVs it had before it.");
  out = meshValue(in);
  return true;
}

const bool kRegistered = [] {
  for (const char* t : kUVSolverTypes) registerCompute(t, keepInputUVs);
  return true;
}();

}  // namespace
}  // namespace mse::eval
