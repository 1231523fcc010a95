#pragma once
// Compares two scenes: nodes (type, DAG paths, uuid), dynamic attributes, stored attribute
// values (defaults count as equal to unset), attributes kept as text, connections.
#include "engine/Scene.h"

#include <string>
#include <vector>

namespace skvtest {

// Differences as readable lines, at most `limit` of them; empty when the scenes match.
std::vector<std::string> compareScenes(const mse::Scene& a, const mse::Scene& b, size_t limit = 20);

}  // namespace skvtest
