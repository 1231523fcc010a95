#pragma once
// A history node's nodeState: HasNoEffect passes its input geometry through unchanged,
// Blocking gives nothing (a freshly opened scene holds no earlier result to keep).
#include "engine/Evaluate.h"
#include "engine/Node.h"

namespace mse::eval {

enum class NodeState { Normal, PassThrough, Blocking };

NodeState nodeStateOf(EvalContext& ctx, Node& node);

// The geometry the output `plug` passes through: the node's input of that geometry
// (inputPolymesh, inputGeometry, input[g].inputGeometry, the first united input). False
// when the node has none (creators).
bool passThroughInput(EvalContext& ctx, Node& node, const PlugPath& plug, Value& out);

}  // namespace mse::eval
