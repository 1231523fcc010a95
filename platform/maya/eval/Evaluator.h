#pragma once
// The pull evaluator behind engine/Evaluate.h: per-scene cache of computed plugs, each
// entry remembering what it read so that a change invalidates only what depends on it.
#include "engine/Evaluate.h"
#include "engine/MeshData.h"
#include "engine/Scene.h"

#include <memory>
#include <string>
#include <string_view>

namespace mse::eval {

// A plug path from (attribute name, logical index) steps; empty when a name is unknown.
PlugPath plugPath(const Node& node, std::initializer_list<std::pair<std::string_view, int32_t>> steps);

// A warning of the evaluation, given once per key for the current scene (on standard
// error as Maya prints it, and in the scene's report).
void warnOnce(Scene& scene, const std::string& key, const std::string& message);

// The mesh a value holds, or null.
std::shared_ptr<const MeshData> meshOf(const Value& v);

// Drops every cached result of the scene (tests and benchmarks).
void clearCache(Scene& scene);
// Number of computations run for the scene since it was opened (tests).
uint64_t computeCount(Scene& scene);

}  // namespace mse::eval
