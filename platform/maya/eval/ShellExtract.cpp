#include "eval/ShellExtract.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace mse::eval {

namespace {

int32_t findRoot(std::vector<int32_t>& parent, int32_t x) {
  while (parent[size_t(x)] != x) {
    parent[size_t(x)] = parent[size_t(parent[size_t(x)])];
    x = parent[size_t(x)];
  }
  return x;
}

// Old index -> new index for the entries one shell uses, in their original order; reset
// after each shell by the entries it touched, so a shell costs only what it uses.
class Compactor {
 public:
  explicit Compactor(size_t n) : m_map(n, -1) {}
  void use(int32_t i) {
    if (i < 0 || size_t(i) >= m_map.size() || m_map[size_t(i)] != -1) return;
    m_map[size_t(i)] = -2;
    m_used.push_back(i);
  }
  // Numbers the used entries in ascending order; returns them.
  const std::vector<int32_t>& number() {
    std::sort(m_used.begin(), m_used.end());
    for (size_t k = 0; k < m_used.size(); ++k) m_map[size_t(m_used[k])] = int32_t(k);
    return m_used;
  }
  int32_t operator[](int32_t i) const { return i < 0 || size_t(i) >= m_map.size() ? -1 : m_map[size_t(i)]; }
  void reset() {
    for (int32_t i : m_used) m_map[size_t(i)] = -1;
    m_used.clear();
  }

 private:
  std::vector<int32_t> m_map;
  std::vector<int32_t> m_used;
};

}  // namespace

std::vector<std::shared_ptr<MeshData>> extractShells(const MeshData& in) {
  const size_t nf = in.faceCount(), nfv = in.faceVerts.size();
  std::vector<int32_t> parent(in.points.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (size_t f = 0; f < nf; ++f) {
    const int32_t s = in.loopStarts[size_t(in.faceLoops[f])], e = in.loopStarts[size_t(in.faceLoops[f + 1])];
    for (int32_t k = s + 1; k < e; ++k) {
      const int32_t a = findRoot(parent, in.faceVerts[size_t(s)]), b = findRoot(parent, in.faceVerts[size_t(k)]);
      if (a != b) parent[size_t(std::max(a, b))] = std::min(a, b);
    }
  }
  // Faces of each shell, shells in the order of their first face.
  std::unordered_map<int32_t, size_t> shellOfRoot;
  std::vector<std::vector<int32_t>> shellFaces;
  for (size_t f = 0; f < nf; ++f) {
    if (in.faceSize(f) <= 0) continue;
    const int32_t root = findRoot(parent, in.faceVerts[size_t(in.faceStart(f))]);
    auto [it, added] = shellOfRoot.emplace(root, shellFaces.size());
    if (added) shellFaces.emplace_back();
    shellFaces[it->second].push_back(int32_t(f));
  }
  std::vector<std::vector<uint8_t>> groupMember(in.objectGroups.size(), std::vector<uint8_t>(nf, 0));
  for (size_t g = 0; g < in.objectGroups.size(); ++g)
    for (int32_t f : in.objectGroups[g].faces)
      if (f >= 0 && size_t(f) < nf) groupMember[g][size_t(f)] = 1;
  const bool edgeTable = in.faceEdges.size() == nfv;
  const bool normals = in.userNormals.size() == nfv;

  Compactor verts(in.points.size());
  std::vector<Compactor> uvs, colors;
  for (const MeshUVSet& s : in.uvSets) uvs.emplace_back(s.ids.size() == nfv ? s.u.size() : 0);
  for (const MeshColorSet& s : in.colorSets) colors.emplace_back(s.ids.size() == nfv ? s.colorCount() : 0);

  std::vector<std::shared_ptr<MeshData>> out;
  out.reserve(shellFaces.size());
  for (const auto& faces : shellFaces) {
    auto m = std::make_shared<MeshData>();
    m->currentUVSet = in.currentUVSet;
    m->currentColorSet = in.currentColorSet;
    for (int32_t f : faces)
      for (int32_t k = in.faceStart(size_t(f)); k < in.loopStarts[size_t(in.faceLoops[size_t(f) + 1])]; ++k) {
        verts.use(in.faceVerts[size_t(k)]);
        for (size_t s = 0; s < uvs.size(); ++s)
          if (in.uvSets[s].ids.size() == nfv) uvs[s].use(in.uvSets[s].ids[size_t(k)]);
        for (size_t s = 0; s < colors.size(); ++s)
          if (in.colorSets[s].ids.size() == nfv) colors[s].use(in.colorSets[s].ids[size_t(k)]);
      }
    for (int32_t v : verts.number()) m->points.push_back(in.points[size_t(v)]);
    m->uvSets.resize(in.uvSets.size());
    for (size_t s = 0; s < uvs.size(); ++s) {
      m->uvSets[s].name = in.uvSets[s].name;
      for (int32_t i : uvs[s].number())
        m->uvSets[s].u.push_back(in.uvSets[s].u[size_t(i)]), m->uvSets[s].v.push_back(in.uvSets[s].v[size_t(i)]);
    }
    m->colorSets.resize(in.colorSets.size());
    for (size_t s = 0; s < colors.size(); ++s) {
      MeshColorSet& c = m->colorSets[s];
      c.name = in.colorSets[s].name, c.representation = in.colorSets[s].representation;
      c.clamped = in.colorSets[s].clamped;
      for (int32_t i : colors[s].number())
        c.rgba.insert(c.rgba.end(), in.colorSets[s].rgba.begin() + i * 4, in.colorSets[s].rgba.begin() + i * 4 + 4);
    }
    // Loops with the new numbering; per-corner channels follow the corners.
    std::vector<int32_t> sourceCorner;
    for (int32_t f : faces) {
      for (int32_t l = in.faceLoops[size_t(f)]; l < in.faceLoops[size_t(f) + 1]; ++l) {
        for (int32_t k = in.loopStarts[size_t(l)]; k < in.loopStarts[size_t(l) + 1]; ++k) {
          m->faceVerts.push_back(verts[in.faceVerts[size_t(k)]]);
          sourceCorner.push_back(k);
        }
        m->loopStarts.push_back(int32_t(m->faceVerts.size()));
      }
      m->faceLoops.push_back(int32_t(m->loopStarts.size()) - 1);
    }
    for (size_t s = 0; s < uvs.size(); ++s) {
      if (in.uvSets[s].ids.size() != nfv) continue;
      for (int32_t k : sourceCorner) m->uvSets[s].ids.push_back(uvs[s][in.uvSets[s].ids[size_t(k)]]);
    }
    for (size_t s = 0; s < colors.size(); ++s) {
      if (in.colorSets[s].ids.size() != nfv) continue;
      for (int32_t k : sourceCorner) m->colorSets[s].ids.push_back(colors[s][in.colorSets[s].ids[size_t(k)]]);
    }
    if (normals)
      for (int32_t k : sourceCorner) m->userNormals.push_back(in.userNormals[size_t(k)]);
    m->buildEdges(true);
    if (edgeTable && m->faceEdges.size() == sourceCorner.size())
      for (size_t c = 0; c < sourceCorner.size(); ++c) {
        const int32_t e = in.faceEdges[size_t(sourceCorner[c])];
        if (e >= 0 && size_t(e) < in.edges.size()) m->edges[size_t(m->faceEdges[c])].smooth = in.edges[size_t(e)].smooth;
      }
    for (size_t g = 0; g < in.objectGroups.size(); ++g) {
      MeshData::ObjectGroup og;
      og.id = in.objectGroups[g].id;
      for (size_t k = 0; k < faces.size(); ++k)
        if (groupMember[g][size_t(faces[k])]) og.faces.push_back(int32_t(k));
      m->objectGroups.push_back(std::move(og));
    }
    verts.reset();
    for (auto& c : uvs) c.reset();
    for (auto& c : colors) c.reset();
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace mse::eval
