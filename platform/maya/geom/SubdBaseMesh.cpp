#include "geom/SubdBaseMesh.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace mse::geom {

bool subdBaseMesh(const SubdData& s, MeshData& out, size_t& dropped, std::string& why) {
  out = MeshData();
  dropped = 0;
  if (s.points.size() != s.vertexIds.size() * 3) {
    why = "vertex ids and points differ in count";
    return false;
  }
  std::unordered_map<int64_t, int32_t> index;
  index.reserve(s.vertexIds.size());
  out.points.reserve(s.vertexIds.size());
  for (size_t i = 0; i < s.vertexIds.size(); ++i) {
    const double* p = &s.points[i * 3];
    if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
      why = "vertex " + std::to_string(s.vertexIds[i]) + " has a coordinate that is not finite";
      return false;
    }
    if (!index.emplace(s.vertexIds[i], int32_t(i)).second) {
      why = "vertex id " + std::to_string(s.vertexIds[i]) + " appears twice";
      return false;
    }
    out.points.push_back(Float3{float(p[0]), float(p[1]), float(p[2])});
  }
  std::vector<int32_t> corners;
  std::unordered_set<int32_t> seen;
  size_t at = 0;
  for (int32_t n : s.faceCounts) {
    if (n < 0 || size_t(n) > s.faceVerts.size() - at) {
      why = "face corner counts run past the corner list";
      return false;
    }
    corners.clear();
    seen.clear();
    bool ok = n >= 3;
    for (int32_t k = 0; k < n; ++k) {
      auto it = index.find(s.faceVerts[at + size_t(k)]);
      if (it == index.end() || !seen.insert(it->second).second) ok = false;
      else corners.push_back(it->second);
    }
    at += size_t(n);
    if (!ok) {
      ++dropped;
      continue;
    }
    out.addFace(corners.data(), int32_t(corners.size()));
  }
  if (out.faceCount() == 0) {
    why = "the base mesh holds no usable face";
    return false;
  }
  out.buildEdges(true);
  return true;
}

}  // namespace mse::geom
