#pragma once
// Whether a DAG node's world matrix depends on values the evaluator cannot compute: a
// local transform channel of it or of a node above it is driven, directly or through
// curves, blends and constraints, by a node without a compute (expressions, character
// solvers, plug-in nodes). The pose such nodes give is not in the file.
#include "engine/Node.h"
#include "engine/Scene.h"

#include <string>
#include <unordered_set>

namespace mse::eval {

// The type and name of the first such driver go to `driverType` / `driver` when given.
// `clean`, when given, holds nodes known to have no such driver upstream: the walk skips
// them and adds what it finds clean, so that walks from many joints of one rig stay
// linear in its size.
bool poseDrivenByGraph(const Scene& scene, const Node& dagNode, std::string* driverType = nullptr,
                       std::string* driver = nullptr, std::unordered_set<const Node*>* clean = nullptr);

// Whether a local transform channel of the node or of a node above it has an incoming
// connection at all.
bool poseDrivenByChannels(const Scene& scene, const Node& dagNode);

// Whether the evaluator computes (or reads as stored) the value of src's plug.
bool evaluableSource(const Node& src, const PlugPath& path);

}  // namespace mse::eval
