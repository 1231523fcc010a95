#include "ReadDiagnosis.h"

#include "Summary.h"

#include "engine/Evaluate.h"
#include "engine/FileFormat.h"
#include "engine/MeshData.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"
#include "eval/Evaluator.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// What a node of this type is to a person, or empty for nodes every scene has a few of.
std::string Category(const std::string& type) {
  if (type.rfind("animCurve", 0) == 0) return "animation curves";
  if (type == "joint") return "joints";
  if (endsWith(type, "Constraint")) return "constraints";
  if (type == "nurbsCurve" || type == "bezierCurve") return "curves";
  if (type == "camera") return "cameras";
  if (endsWith(type, "Light")) return "lights";
  if (type == "locator") return "locators";
  if (type == "ikHandle" || type == "ikEffector") return "IK handles";
  if (type == "mesh") return "meshes";
  if (type == "nurbsSurface") return "NURBS surfaces";
  if (type == "transform" || type == "reference" || type == "script") return "";
  if (type == "shadingEngine" || type == "materialInfo" || type == "file" || type == "place2dTexture" ||
      type == "lambert" || type == "blinn" || type == "phong" || type == "phongE" || type == "surfaceShader")
    return "materials";
  return "other nodes";
}

std::string Joined(const std::vector<std::string>& items, const char* last) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += i + 1 == items.size() ? last : ", ";
    out += items[i];
  }
  return out;
}

std::string Count(size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

bool BoolAttr(const mse::Node& node, const char* name, bool fallback) {
  const mse::PlugPath p = mse::eval::plugPath(node, {{name, -1}});
  if (p.empty()) return fallback;
  int64_t v = 0;
  return mse::valueAsInt(node.getValue(p), v) ? v != 0 : fallback;
}

bool Visible(const mse::Node* node, const mse::Node* world) {
  for (int depth = 0; node && node != world && depth < 1000; ++depth) {
    if (!BoolAttr(*node, "v", true)) return false;
    node = node->parents().empty() ? nullptr : node->parents().front();
  }
  return true;
}

// The quoted file of a warning about a reference that could not be loaded, or empty.
std::string MissingReference(const std::string& warning) {
  if (warning.find("reference") == std::string::npos) return {};
  if (warning.find("not found") == std::string::npos && warning.find("not loaded") == std::string::npos) return {};
  // The engine quotes the path as written: reference "C:/.../deer.ma" (deerRN) ...
  const size_t open = warning.find_first_of("'\"");
  const size_t close = open == std::string::npos ? open : warning.find(warning[open], open + 1);
  if (close == std::string::npos) return {};
  std::string path = warning.substr(open + 1, close - open - 1);
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Unreadable(const std::string& scenePath, const mse::Report& report) {
  std::string error = report.errors.empty() ? std::string("the file could not be read") : report.errors.front();
  // The engine names the file first: the path, or the file name and a line.
  const std::string base = scenePath.substr(scenePath.find_last_of('/') + 1);
  if (error.rfind(scenePath + ": ", 0) == 0) error.erase(0, scenePath.size() + 2);
  else if (error.rfind(base + " ", 0) == 0) error.erase(0, base.size() + 1);
  if (error.find("not a Maya") != std::string::npos || error.find("directory") != std::string::npos) return error;
  return "cut off or damaged: " + error;
}

}  // namespace

std::string WhyNothingConvertible(const std::string& scenePath) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  mse::Report report;
  if (!mse::openSceneFile(scenePath, report)) return Unreadable(scenePath, report);
  mse::Scene& scene = mse::currentScene();

  std::map<std::string, size_t> categories;
  size_t meshes = 0, visible = 0, withoutPolygons = 0;
  for (mse::Node* n : scene.nodes()) {
    if (n == scene.world() || n->has(mse::kNodeDefault) || n->has(mse::kNodeStartup)) continue;
    const std::string category = Category(n->typeName());
    if (category == "meshes") {
      if (BoolAttr(*n, "io", false)) continue;  // history's intermediate shapes are no meshes to show
      ++meshes;
      if (!Visible(n, scene.world())) continue;
      ++visible;
      if (mse::meshGeometry(scene, *n)->faceCount() == 0) ++withoutPolygons;
    }
    if (!category.empty()) ++categories[category];
  }

  std::vector<std::string> missing, unevaluated;
  std::set<std::string> seen;
  auto scan = [&](const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) {
      if (std::string ref = MissingReference(w); !ref.empty()) {
        if (seen.insert("r" + ref).second) missing.push_back(ref);
        continue;
      }
      for (std::string& type : UnevaluatedTypes(w))
        if (seen.insert("t" + type).second) unevaluated.push_back(std::move(type));
    }
  };
  scan(report.warnings);
  scan(scene.report.warnings);

  std::vector<std::string> reasons;
  if (meshes && !visible) {
    reasons.push_back(meshes == 1 ? "its mesh is hidden" : Count(meshes, "mesh", "meshes") + ", all hidden");
  } else if (visible && withoutPolygons == visible) {
    std::string r = Count(withoutPolygons, "mesh", "meshes") + " without polygons";
    if (!unevaluated.empty()) r += std::string(withoutPolygons == 1 ? ": its" : ": their") + " history uses " + Joined(unevaluated, ", ");
    reasons.push_back(r);
  }
  if (!missing.empty()) reasons.push_back(Count(missing.size(), "reference", "references") + " not found: " + Joined(missing, ", "));
  if (reasons.empty()) {
    std::vector<std::pair<size_t, std::string>> held;
    for (const auto& [name, count] : categories)
      if (name != "meshes") held.push_back({count, name});
    std::stable_sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    for (size_t i = 0; i < held.size() && i < 3; ++i) names.push_back(held[i].second);
    reasons.push_back(names.empty() ? "the scene is empty" : "only " + Joined(names, " and "));
  }
  std::string out;
  for (size_t i = 0; i < reasons.size(); ++i) out += (i ? "; " : "") + reasons[i];
  return out;
}
