// polySplit: a path of points on edges, each joined to the next across the face they
// share. A point is an edge (descriptor -2^31 + edge) and a fraction along it from the
// edge's first vertex; a fraction of 0 or 1 is the vertex itself.
#include "eval/Evaluator.h"
#include "eval/FaceSplit.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"

#include <cstdint>

namespace mse::eval {
namespace {

bool splitOp(EvalContext&, Node& n, const MeshData& in, MeshData& out, std::string& why) {
  const std::vector<double> fractions = arrayValues(n, "e", kMaxCreatedElements);
  const std::vector<double> desc = arrayValues(n, "d", kMaxCreatedElements);
  if (desc.empty()) {
    if (n.existingIndices(plugPath(n, {{"sps", -1}})).empty()) {
      out = in;
      return true;
    }
    why = "split points given by face and barycentric position are not supported";
    return false;
  }
  if (fractions.size() < desc.size()) {
    why = "fewer edge fractions than split points";
    return false;
  }
  MeshEdit edit(in);
  FaceSplitter split(edit);
  int32_t prev = -1;
  for (size_t i = 0; i < desc.size(); ++i) {
    const double d = desc[i];
    if (d >= 0) {
      why = "split points inside faces are not supported";
      return false;
    }
    const int64_t e = int64_t(d) - int64_t(INT32_MIN);
    const double t = fractions[i];
    if (!(t >= 0 && t <= 1)) {
      why = "split point " + std::to_string(i) + " has a fraction outside 0..1";
      return false;
    }
    const int32_t v = split.pointOnEdge(int32_t(e), t);
    if (split.exhausted()) {
      why = "the split passes the work budget";
      return false;
    }
    if (v < 0) {
      why = "split point " + std::to_string(i) + " names edge " + std::to_string(e) + ", which the mesh does not have";
      return false;
    }
    if (prev >= 0 && prev != v && !split.connect(prev, v)) {
      if (split.exhausted()) {
        why = "the split passes the work budget";
        return false;
      }
      why = "split points " + std::to_string(i - 1) + " and " + std::to_string(i) + " share no face";
      return false;
    }
    prev = v;
  }
  out = edit.finish(false);
  return true;
}

const bool kRegistered = [] {
  registerCompute("polySplit", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, splitOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
