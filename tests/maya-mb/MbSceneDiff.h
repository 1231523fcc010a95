#pragma once
// Scene comparison for binary round trips: nodes (type, DAG path, uuid), dynamic
// attributes, stored values, attributes kept as text (numbers by value, not by
// spelling) and connections. Float attributes agree to float precision, since binary
// files store them as floats and ASCII files as decimals.
#include "engine/Scene.h"

#include <string>
#include <vector>

namespace mbtest {

std::vector<std::string> diffScenes(const mse::Scene& a, const mse::Scene& b, size_t limit = 20);

// Opens a file as the current scene; the report's errors on failure.
bool openFile(const std::string& path, std::string& errors);
bool saveFile(const std::string& path, const char* format, std::string& errors,
              std::vector<std::string>* warnings = nullptr);

// The differences not about an attribute the save reported as not written
// ("node.attr: ... not written" warnings name the node and the attribute).
std::vector<std::string> unreported(const std::vector<std::string>& diffs, const std::vector<std::string>& warnings);
// Opens a file into a scene of its own (the current scene is left as it was).
std::unique_ptr<mse::Scene> loadFile(const std::string& path, std::string& errors);

}  // namespace mbtest
