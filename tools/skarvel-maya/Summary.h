// What a read or write carried, for the one-line summary on a terminal and for --json.
#pragma once

#include <string>
#include <vector>

class C3DScene;

struct SceneSummary {
  unsigned meshes = 0;
  unsigned long long triangles = 0;  // of the faces that are not left out
  unsigned materials = 0;
  unsigned textures = 0;  // distinct texture files the materials name
  unsigned meshesWithoutPolygons = 0;
  std::vector<std::string> blockedBy;  // node types whose history could not be evaluated
};

SceneSummary Summarize(const C3DScene& scene);

// Node types the exchange process said it could not evaluate, from its log lines of one
// request ("Cannot evaluate polySplit nodes (...)").
std::vector<std::string> UnevaluatedTypes(const std::string& logText);

// "read a.ma: 3 meshes, 1200 triangles, 2 materials, 1 texture; 1 mesh without polygons
// (its history uses polySplit)"
std::string SummaryLine(const std::string& verb, const std::string& file, const SceneSummary& s);
std::string SummaryJson(const std::string& operation, const std::string& input, const std::string& output,
                        const SceneSummary& s);
// {"ok": false, ...} for a failed request, so a script sees every outcome on standard output.
std::string FailureJson(const std::string& operation, const std::string& input, const std::string& output,
                        const std::string& error);
