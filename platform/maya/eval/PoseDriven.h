#pragma once
// Whether a DAG node's world matrix depends on values the evaluator cannot compute:
// a local transform channel of it or of a node above it is driven by a connection
// (animation curves, constraints, expressions). Files do not store such channels, so
// their saved pose is unknown here.
#include "engine/Node.h"
#include "engine/Scene.h"

namespace mse::eval {

// The node's first-parent chain is walked; the name of the first driven node goes to
// `drivenNode` when given.
bool poseDrivenByGraph(const Scene& scene, const Node& dagNode, std::string* drivenNode = nullptr);

}  // namespace mse::eval
