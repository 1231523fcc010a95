#include "eval/VertexSplit.h"

#include "eval/MeshEdit.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace mse::eval {

namespace {
int32_t root(std::vector<int32_t>& p, int32_t x) {
  while (p[size_t(x)] != x) x = p[size_t(x)] = p[size_t(p[size_t(x)])];
  return x;
}
}  // namespace

MeshData splitVertices(const MeshData& in, const std::vector<uint8_t>& cut, const std::vector<uint8_t>& vertices) {
  MeshEdit edit(in);
  edit.indexEdges();
  const size_t nf = in.faceCount();
  // Corners (outer loops) at the vertices that may split; fans by union over uncut edges.
  std::vector<int32_t> parent(in.faceVerts.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto cornerAt = [&](int32_t face, int32_t v) {
    const int32_t b = in.faceStart(size_t(face)), n = in.faceSize(size_t(face));
    for (int32_t k = b; k < b + n; ++k)
      if (in.faceVerts[size_t(k)] == v) return k;
    return -1;
  };
  for (size_t e = 0; e < in.edges.size(); ++e) {
    if (e < cut.size() && cut[e]) continue;
    const int32_t u0 = edit.edgeUseStart[e], u1 = edit.edgeUseStart[e + 1];
    if (u1 - u0 < 2) continue;
    for (const int32_t v : {in.edges[e].v0, in.edges[e].v1}) {
      if (size_t(v) >= vertices.size() || !vertices[size_t(v)]) continue;
      const int32_t first = cornerAt(edit.edgeUses[size_t(u0)].face, v);
      for (int32_t u = u0 + 1; u < u1; ++u) {
        const int32_t c = cornerAt(edit.edgeUses[size_t(u)].face, v);
        if (first >= 0 && c >= 0) parent[size_t(root(parent, c))] = root(parent, first);
      }
    }
  }
  // The first fan met (in face order) keeps the vertex; later fans get copies.
  std::vector<uint8_t> kept(in.points.size(), 0);
  std::unordered_map<int32_t, int32_t> copyOfFan;
  for (size_t f = 0; f < nf; ++f) {
    const int32_t b = in.faceStart(f), n = in.faceSize(f);
    for (int32_t k = b; k < b + n; ++k) {
      const int32_t v = in.faceVerts[size_t(k)];
      if (size_t(v) >= vertices.size() || !vertices[size_t(v)]) continue;
      const int32_t fan = root(parent, k);
      auto it = copyOfFan.find(fan);
      if (it == copyOfFan.end()) {
        const int32_t nv = kept[size_t(v)] ? edit.addPoint(in.points[size_t(v)]) : v;
        kept[size_t(v)] = 1;
        it = copyOfFan.emplace(fan, nv).first;
      }
      edit.faces[f].corners[size_t(k - b)].v = it->second;
    }
  }
  return edit.finish(false);
}

}  // namespace mse::eval
