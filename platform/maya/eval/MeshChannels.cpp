#include "eval/MeshChannels.h"

#include <numeric>

namespace mse::eval {

int uvSetFor(MeshData& m, const std::string& name, bool create) {
  int s = -1;
  if (!name.empty()) s = m.findUVSet(name);
  else if (!m.currentUVSet.empty()) s = m.findUVSet(m.currentUVSet);
  if (s < 0 && name.empty() && !m.uvSets.empty()) s = 0;
  if (s < 0) {
    if (!create) return -1;
    MeshUVSet set;
    set.name = name.empty() ? "map1" : name;
    m.uvSets.push_back(std::move(set));
    s = int(m.uvSets.size()) - 1;
    if (m.currentUVSet.empty() && m.uvSets.size() == 1) m.currentUVSet = m.uvSets[0].name;
  }
  MeshUVSet& set = m.uvSets[size_t(s)];
  if (set.ids.size() != m.faceVerts.size()) set.ids.assign(m.faceVerts.size(), -1);
  if (set.v.size() != set.u.size()) set.v.resize(set.u.size(), 0.0f);
  // Ids past the UV array mean no UV, so that no edit reads outside it.
  for (int32_t& id : set.ids)
    if (id >= 0 && size_t(id) >= set.u.size()) id = -1;
  return s;
}

void dropUnusedUVs(MeshUVSet& set) {
  const size_t n = std::min(set.u.size(), set.v.size());
  std::vector<int32_t> remap(n, -1);
  for (int32_t& id : set.ids) {
    if (id < 0 || size_t(id) >= n) id = -1;
    else remap[size_t(id)] = 0;
  }
  int32_t next = 0;
  for (size_t i = 0; i < n; ++i)
    if (remap[i] == 0) {
      set.u[size_t(next)] = set.u[i];
      set.v[size_t(next)] = set.v[i];
      remap[i] = next++;
    }
  set.u.resize(size_t(next));
  set.v.resize(size_t(next));
  for (int32_t& id : set.ids)
    if (id >= 0) id = remap[size_t(id)];
}

Corners cornersOf(MeshData& m) {
  if (m.faceEdges.size() != m.faceVerts.size()) m.buildEdges(true);
  Corners c;
  const size_t nfv = m.faceVerts.size();
  c.next.resize(nfv);
  c.face.resize(nfv);
  for (size_t f = 0; f < m.faceCount(); ++f)
    for (int32_t l = m.faceLoops[f]; l < m.faceLoops[f + 1]; ++l) {
      const int32_t b = m.loopStarts[size_t(l)], e = m.loopStarts[size_t(l) + 1];
      for (int32_t k = b; k < e; ++k) {
        c.next[size_t(k)] = k + 1 == e ? b : k + 1;
        c.face[size_t(k)] = int32_t(f);
      }
    }
  const size_t ne = m.edges.size();
  c.side0.assign(ne, -1);
  c.side1.assign(ne, -1);
  std::vector<uint8_t> count(ne, 0);
  for (size_t k = 0; k < nfv; ++k) {
    const int32_t e = m.faceEdges[k];
    if (e < 0 || size_t(e) >= ne) continue;
    if (count[size_t(e)] == 0) c.side0[size_t(e)] = int32_t(k);
    else if (count[size_t(e)] == 1) c.side1[size_t(e)] = int32_t(k);
    if (count[size_t(e)] < 3) ++count[size_t(e)];
  }
  c.manifold.resize(ne);
  for (size_t e = 0; e < ne; ++e)
    c.manifold[e] = count[e] == 2 && c.face[size_t(c.side0[e])] != c.face[size_t(c.side1[e])];
  return c;
}

bool edgeEnds(const MeshData& m, const Corners& c, size_t e, int32_t ends[2][2]) {
  if (e >= c.manifold.size() || !c.manifold[e]) return false;
  const int32_t a = c.side0[e], b = c.side1[e], na = c.next[size_t(a)], nb = c.next[size_t(b)];
  auto v = [&](int32_t k) { return m.faceVerts[size_t(k)]; };
  if (v(a) == v(nb) && v(na) == v(b)) {
    ends[0][0] = a, ends[0][1] = nb, ends[1][0] = na, ends[1][1] = b;
    return true;
  }
  if (v(a) == v(b) && v(na) == v(nb)) {
    ends[0][0] = a, ends[0][1] = b, ends[1][0] = na, ends[1][1] = nb;
    return true;
  }
  return false;
}

Roots::Roots(size_t n) : p(n) { std::iota(p.begin(), p.end(), 0); }

int32_t Roots::find(int32_t x) {
  while (p[size_t(x)] != x) {
    p[size_t(x)] = p[size_t(p[size_t(x)])];
    x = p[size_t(x)];
  }
  return x;
}

void Roots::join(int32_t a, int32_t b) {
  a = find(a), b = find(b);
  if (a == b) return;
  if (a < b) p[size_t(b)] = a;
  else p[size_t(a)] = b;
}

}  // namespace mse::eval
