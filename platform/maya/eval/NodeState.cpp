#include "eval/NodeState.h"

#include "eval/Evaluator.h"
#include "eval/Inputs.h"

#include <algorithm>

namespace mse::eval {

NodeState nodeStateOf(EvalContext& ctx, Node& node) {
  if (!node.findAttr("nds")) return NodeState::Normal;
  switch (inInt(ctx, node, "nds", 0)) {
    case 1: return NodeState::PassThrough;
    case 2: return NodeState::Blocking;
    default: return NodeState::Normal;
  }
}

bool passThroughInput(EvalContext& ctx, Node& node, const PlugPath& plug, Value& out) {
  std::shared_ptr<const MeshData> in;
  if (node.type()->isA("geometryFilter")) {
    in = inMesh(ctx, node, plugPath(node, {{"ip", std::max(plug.index(), 0)}, {"ig", -1}}));
  } else if (const AttrDef* ip = node.findAttr("ip"); ip && ip->array) {
    const PlugPath arr = plugPath(node, {{"ip", -1}});
    for (int32_t i : usedIndices(ctx.scene(), node, arr))
      if ((in = inMesh(ctx, node, arr.withIndex(i)))) break;
  } else if (node.findAttr("ip")) {
    in = inMesh(ctx, node, plugPath(node, {{"ip", -1}}));
  } else if (node.findAttr("ig")) {
    in = inMesh(ctx, node, plugPath(node, {{"ig", -1}}));
  }
  if (!in) return false;
  out = meshValue(in);
  return true;
}

}  // namespace mse::eval
