// polyReduce: Maya's reduction picks its collapses by a cost it does not document, so a
// result that later nodes' component lists would fit cannot be had; the input passes
// through with one warning naming the node.
#include "eval/Evaluator.h"
#include "eval/ModelingSupport.h"

namespace mse::eval {
namespace {

bool reduceOp(EvalContext&, Node&, const MeshData&, MeshData&, std::string& why) {
  why = "polygon reduction is not evaluated";
  return false;
}

const bool kRegistered = [] {
  registerCompute("polyReduce", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, reduceOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
