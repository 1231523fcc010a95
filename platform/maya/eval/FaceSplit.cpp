#include "eval/FaceSplit.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {

FaceSplitter::FaceSplitter(MeshEdit& edit) : m(edit) {
  if (m.edgeUseStart.size() != m.src.edges.size() + 1) m.indexEdges();
  const MeshData& s = m.src;
  vfStart.assign(s.points.size() + 1, 0);
  const size_t nf = s.faceCount();
  for (size_t f = 0; f < nf; ++f)
    for (int32_t k = s.faceStart(f); k < s.faceStart(f) + s.faceSize(f); ++k) ++vfStart[size_t(s.faceVerts[size_t(k)]) + 1];
  for (size_t v = 0; v < s.points.size(); ++v) vfStart[v + 1] += vfStart[v];
  vfFaces.resize(size_t(vfStart.back()));
  std::vector<int32_t> fill(vfStart.begin(), vfStart.end() - 1);
  for (size_t f = 0; f < nf; ++f)
    for (int32_t k = s.faceStart(f); k < s.faceStart(f) + s.faceSize(f); ++k)
      vfFaces[size_t(fill[size_t(s.faceVerts[size_t(k)])]++)] = int32_t(f);
}

void FaceSplitter::addDescendants(std::vector<int32_t>& faces) const {
  for (size_t i = 0; i < faces.size(); ++i) {
    auto it = m_children.find(faces[i]);
    if (it != m_children.end()) faces.insert(faces.end(), it->second.begin(), it->second.end());
  }
}

void FaceSplitter::facesOf(int32_t v, std::vector<int32_t>& out) const {
  out.clear();
  if (v >= 0 && size_t(v) < m.src.points.size()) {
    out.assign(vfFaces.begin() + vfStart[size_t(v)], vfFaces.begin() + vfStart[size_t(v) + 1]);
  } else if (auto it = m_edgeOfPoint.find(v); it != m_edgeOfPoint.end()) {
    const int32_t e = it->second;
    for (int32_t k = m.edgeUseStart[size_t(e)]; k < m.edgeUseStart[size_t(e) + 1]; ++k)
      out.push_back(m.edgeUses[size_t(k)].face);
  }
  addDescendants(out);
}

int32_t FaceSplitter::pointOnEdge(int32_t e, double t) {
  if (e < 0 || size_t(e) >= m.src.edges.size() || !(t == t) || exhausted()) return -1;
  const MeshEdge& se = m.src.edges[size_t(e)];
  constexpr double kEnd = 1e-5;
  if (t <= kEnd) return se.v0;
  if (t >= 1 - kEnd) return se.v1;
  auto [it, fresh] = m_stops.try_emplace(e);
  std::vector<Stop>& stops = it->second;
  if (fresh) stops = {Stop{0, se.v0, e}, Stop{1, se.v1, -1}};
  // The stop before t (stops are sorted by t; the last is the edge's end).
  size_t i = size_t(std::upper_bound(stops.begin(), stops.end() - 1, t, [](double x, const Stop& s) { return x < s.t; }) -
                    stops.begin());
  i = i ? i - 1 : 0;
  if (std::abs(stops[i].t - t) < kEnd) return stops[i].v;
  if (std::abs(stops[i + 1].t - t) < kEnd) return stops[i + 1].v;
  const Stop a = stops[i], b = stops[i + 1];
  const double local = (t - a.t) / (b.t - a.t);
  const int32_t nv = m.addPoint(lerp3(m.points[size_t(a.v)], m.points[size_t(b.v)], local));
  m_edgeOfPoint[nv] = e;
  // The piece from a keeps the slot; the piece on to b is a new edge.
  const bool smooth = m.edges[size_t(a.slot)].smooth;
  m.edges[size_t(a.slot)] = MeshEdge{a.v, nv, smooth};
  const int32_t slot = m.addEdge(nv, b.v, smooth);
  stops.insert(stops.begin() + std::ptrdiff_t(i) + 1, Stop{t, nv, slot});
  // Into every face along the piece.
  std::vector<int32_t> faces;
  for (int32_t k = m.edgeUseStart[size_t(e)]; k < m.edgeUseStart[size_t(e) + 1]; ++k)
    faces.push_back(m.edgeUses[size_t(k)].face);
  addDescendants(faces);
  for (int32_t f : faces) {
    EditFace& face = m.faces[size_t(f)];
    if (!face.alive) continue;
    auto insertInto = [&](std::vector<EditCorner>& c) {
      const size_t n = c.size();
      m_work += n;
      for (size_t k = 0; k < n; ++k) {
        const EditCorner& p = c[k];
        const EditCorner& q = c[(k + 1) % n];
        if ((p.v == a.v && q.v == b.v) || (p.v == b.v && q.v == a.v)) {
          const float w = float(p.v == a.v ? local : 1 - local);
          const EditCorner nc = m.blend2(nv, p, q, w);
          c.insert(c.begin() + std::ptrdiff_t(k) + 1, nc);
          return true;
        }
      }
      return false;
    };
    if (!insertInto(face.corners))
      for (auto& h : face.holes)
        if (insertInto(h)) break;
  }
  return nv;
}

bool FaceSplitter::connect(int32_t u, int32_t w) {
  if (u < 0 || w < 0 || u == w || exhausted()) return false;
  std::vector<int32_t> faces;
  facesOf(u, faces);
  m_work += faces.size();
  for (int32_t f : faces) {
    EditFace& face = m.faces[size_t(f)];
    if (!face.alive) continue;
    std::vector<EditCorner>& c = face.corners;
    const int32_t n = int32_t(c.size());
    m_work += size_t(n);
    int32_t iu = -1, iw = -1;
    for (int32_t k = 0; k < n; ++k) {
      if (c[size_t(k)].v == u && iu < 0) iu = k;
      if (c[size_t(k)].v == w && iw < 0) iw = k;
    }
    if (iu < 0 || iw < 0) continue;
    const int32_t i = std::min(iu, iw), j = std::max(iu, iw);
    if (j - i == 1 || (i == 0 && j == n - 1)) return false;
    EditFace piece;
    piece.origin = face.origin;
    piece.corners.assign(c.begin() + i, c.begin() + j + 1);
    std::vector<EditCorner> rest(c.begin(), c.begin() + i + 1);
    rest.insert(rest.end(), c.begin() + j, c.end());
    c = std::move(rest);
    const int32_t g = m.addFace(std::move(piece));
    m_children[f].push_back(g);
    m.addEdge(u, w, true);
    return true;
  }
  return false;
}

}  // namespace mse::eval
