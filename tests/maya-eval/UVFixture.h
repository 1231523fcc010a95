#pragma once
// Meshes with a UV set for the UV, normal and colour node tests, and the plumbing that
// puts one history node between a stored mesh and a shape.
#include "EvalFixture.h"

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace evaltest {

using UVs = std::vector<std::array<double, 2>>;

// A stored mesh with UV set "map1" (uvIds per face, parallel to faces) and every edge
// hard or soft.
inline std::string uvMeshBlock(const std::string& name, const std::string& parent, const Points& points,
                               const Faces& faceList, const UVs& uvs, const Faces& uvIds, bool soft = false) {
  std::ostringstream o;
  o.precision(17);
  o << "createNode mesh -n \"" << name << "\" -p \"" << parent << "\";\n\tsetAttr \".io\" yes;\n";
  o << "\tsetAttr -s " << points.size() << " \".vt[0:" << points.size() - 1 << "]\"";
  for (const auto& p : points) o << " " << p[0] << " " << p[1] << " " << p[2];
  o << ";\n\tsetAttr \".uvst[0].uvsn\" -type \"string\" \"map1\";\n";
  if (!uvs.empty()) {
    o << "\tsetAttr -s " << uvs.size() << " \".uvst[0].uvsp[0:" << uvs.size() - 1 << "]\" -type \"float2\"";
    for (const auto& t : uvs) o << " " << t[0] << " " << t[1];
    o << ";\n";
  }
  o << "\tsetAttr \".cuvs\" -type \"string\" \"map1\";\n";
  std::map<std::pair<int32_t, int32_t>, int32_t> edgeOf;
  std::vector<std::pair<int32_t, int32_t>> edges;
  std::ostringstream fc;
  for (size_t f = 0; f < faceList.size(); ++f) {
    const auto& fv = faceList[f];
    fc << " f " << fv.size();
    for (size_t k = 0; k < fv.size(); ++k) {
      const int32_t a = fv[k], b = fv[(k + 1) % fv.size()];
      auto it = edgeOf.find({b, a});
      if (it != edgeOf.end()) {
        fc << " " << -1 - it->second;
        continue;
      }
      auto [e, added] = edgeOf.emplace(std::make_pair(a, b), int32_t(edges.size()));
      if (added) edges.emplace_back(a, b);
      fc << " " << e->second;
    }
    if (f < uvIds.size() && !uvIds[f].empty()) {
      fc << " mu 0 " << uvIds[f].size();
      for (int32_t id : uvIds[f]) fc << " " << id;
    }
  }
  o << "\tsetAttr -s " << edges.size() << " \".ed[0:" << edges.size() - 1 << "]\"";
  for (const auto& [a, b] : edges) o << " " << a << " " << b << (soft ? " 1" : " 0");
  o << ";\n\tsetAttr -s " << faceList.size() << " \".fc[0:" << faceList.size() - 1 << "]\" -type \"polyFaces\""
    << fc.str() << ";\n";
  return o.str();
}

// src (stored, intermediate) -> node `op` of `type` (its setAttr lines `attrs`) -> objShape.
inline std::string throughNode(const std::string& srcBlock, const std::string& type, const std::string& attrs,
                               const char* in = "ip", const char* out = "out") {
  return "createNode transform -n \"src\";\n" + srcBlock +
         "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n"
         "createNode " + type + " -n \"op\";\n" + attrs + "connectAttr \"srcShape.o\" \"op." + in + "\";\n" +
         "connectAttr \"op." + out + "\" \"objShape.i\";\n";
}

// The UV of face-vertex k of face f in set s, or {-1e9, -1e9} when unmapped.
inline std::array<double, 2> uvAt(const mse::MeshData& m, size_t s, size_t f, int k) {
  const auto& set = m.uvSets.at(s);
  const size_t fv = size_t(m.faceStart(f) + k);
  if (set.ids.size() != m.faceVertexCount() || set.ids[fv] < 0) return {-1e9, -1e9};
  return {set.u[size_t(set.ids[fv])], set.v[size_t(set.ids[fv])]};
}

inline std::vector<int32_t> uvIdsOf(const mse::MeshData& m, size_t s, size_t f) {
  std::vector<int32_t> out;
  const auto& set = m.uvSets.at(s);
  for (int k = 0; k < m.faceSize(f); ++k)
    out.push_back(set.ids.size() == m.faceVertexCount() ? set.ids[size_t(m.faceStart(f) + k)] : -1);
  return out;
}

// Two unit quads side by side in the xy plane sharing the edge 1-2, with six shared UVs
// at the points' x, y.
inline const Points& stripPoints() {
  static const Points p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  return p;
}
inline const Faces& stripFaces() {
  static const Faces f = {{0, 1, 2, 3}, {1, 4, 5, 2}};
  return f;
}
inline const UVs& stripUVs() {
  static const UVs u = {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}, {1, 0}, {1, 1}};
  return u;
}

}  // namespace evaltest
