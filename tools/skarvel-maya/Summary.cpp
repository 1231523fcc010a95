#include "Summary.h"

#include <3DKiv.h>

#include <nlohmann/json.hpp>

#include <set>

SceneSummary Summarize(const C3DScene& scene) {
  SceneSummary s;
  for (UINT i = 0; i < scene.GetNodeCount(); ++i) {
    const C3DSceneNode* node = scene.GetNodeAt(i);
    const C3DGeomObject* geometry = node ? node->GetGeomObject(0) : nullptr;
    if (!geometry || geometry->GetKindOf() != KIV_OBJECT_POLYGONAL) continue;
    ++s.meshes;
    const CFaceList* faces = geometry->GetFaceList();
    unsigned long long triangles = 0;
    for (UINT f = 0; f < faces->GetCount(); ++f) {
      const unsigned corners = faces->GetFaceSize(f);
      if ((faces->GetFaceFlags(f) & 3) == 0 && corners >= 3) triangles += corners - 2;
    }
    if (triangles == 0) ++s.meshesWithoutPolygons;
    s.triangles += triangles;
  }
  std::set<std::string> textures;
  s.materials = scene.GetMaterialNbr();
  for (UINT i = 0; i < scene.GetMaterialNbr(); ++i) {
    const C3DMaterial* m = scene.GetMaterialAt(i);
    for (UINT k = 0; m && k < m->GetMapCount(); ++k) {
      const CString& file = m->GetMapAt(k)->GetFileName();
      if (!file.IsEmpty()) textures.insert(file.ToUtf8());
    }
  }
  s.textures = static_cast<unsigned>(textures.size());
  return s;
}

std::vector<std::string> UnevaluatedTypes(const std::string& logText) {
  static const std::string kMark = "Cannot evaluate ";
  std::vector<std::string> types;
  std::set<std::string> seen;
  for (size_t at = logText.find(kMark); at != std::string::npos; at = logText.find(kMark, at + 1)) {
    const size_t start = at + kMark.size();
    const size_t end = logText.find(" nodes", start);
    if (end == std::string::npos || end - start > 100) continue;
    std::string type = logText.substr(start, end - start);
    if (seen.insert(type).second) types.push_back(type);
  }
  return types;
}

namespace {

std::string Count(unsigned long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out;
}

}  // namespace

std::string SummaryLine(const std::string& verb, const std::string& file, const SceneSummary& s) {
  std::string line = verb + " " + file + ": " + Count(s.meshes, "mesh", "meshes") + ", " +
                     Count(s.triangles, "triangle", "triangles") + ", " +
                     Count(s.materials, "material", "materials") + ", " + Count(s.textures, "texture", "textures");
  if (s.meshesWithoutPolygons) {
    line += "; " + Count(s.meshesWithoutPolygons, "mesh", "meshes") + " without polygons";
    if (!s.blockedBy.empty())
      line += std::string(s.meshesWithoutPolygons == 1 ? " (its" : " (their") + " history uses " + Joined(s.blockedBy) + ")";
  }
  return line;
}

std::string SummaryJson(const std::string& operation, const std::string& input, const std::string& output,
                        const SceneSummary& s) {
  nlohmann::json j = {{"ok", true},
                      {"operation", operation},
                      {"input", input},
                      {"output", output},
                      {"meshes", s.meshes},
                      {"triangles", s.triangles},
                      {"materials", s.materials},
                      {"textures", s.textures},
                      {"meshesWithoutPolygons", s.meshesWithoutPolygons},
                      {"unevaluatedNodeTypes", s.blockedBy}};
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string FailureJson(const std::string& operation, const std::string& input, const std::string& output,
                        const std::string& error) {
  nlohmann::json j = {{"ok", false}, {"operation", operation}, {"input", input}, {"output", output}, {"error", error}};
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
