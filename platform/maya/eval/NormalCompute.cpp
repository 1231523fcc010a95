// The normal nodes. polyNormal turns faces over (normalMode 0 reverses the component
// faces, 1 reverses them and turns the rest of their shells to agree, 2 makes each shell
// of component faces agree with its majority); a face's corners keep their first vertex
// and their UVs, colours and user normals (the last negated when userNormalMode is
// set). polyNormalPerVertex locks per-vertex normals: a vertex's normal on one face
// (vertexFaceNormal) wins over its normal on all faces.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshChannels.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace mse::eval {
namespace {

template <class T>
void reverseRange(std::vector<T>& v, size_t b, size_t e) {
  if (v.size() >= e && e > b + 1) std::reverse(v.begin() + std::ptrdiff_t(b) + 1, v.begin() + std::ptrdiff_t(e));
}

void flipFaces(MeshData& m, const std::vector<uint8_t>& flip, bool negateUserNormals) {
  const size_t nfv = m.faceVerts.size();
  // Corner k of the turned loop runs back along the edge of corner n-1-k: the edge
  // list reverses whole, and every edge keeps its smoothing.
  const bool haveEdges = m.faceEdges.size() == nfv;
  for (size_t f = 0; f < m.faceCount(); ++f) {
    if (!flip[f]) continue;
    for (int32_t l = m.faceLoops[f]; l < m.faceLoops[f + 1]; ++l) {
      const size_t b = size_t(m.loopStarts[size_t(l)]), e = size_t(m.loopStarts[size_t(l) + 1]);
      reverseRange(m.faceVerts, b, e);
      if (haveEdges) std::reverse(m.faceEdges.begin() + std::ptrdiff_t(b), m.faceEdges.begin() + std::ptrdiff_t(e));
      for (MeshUVSet& s : m.uvSets)
        if (s.ids.size() == nfv) reverseRange(s.ids, b, e);
      for (MeshColorSet& s : m.colorSets)
        if (s.ids.size() == nfv) reverseRange(s.ids, b, e);
      if (m.userNormals.size() == nfv) {
        reverseRange(m.userNormals, b, e);
        if (negateUserNormals)
          for (size_t k = b; k < e; ++k)
            if (m.userNormals[k].x != MeshData::kNoNormal)
              m.userNormals[k] = Float3{-m.userNormals[k].x, -m.userNormals[k].y, -m.userNormals[k].z};
      }
    }
  }
  if (!haveEdges) m.buildEdges(true);
}

// Turns faces of each shell (faces joined by two-sided edges, among `within`) so that
// they agree with the seed's winding; the flips relative to the seed per face.
void agreeWithSeed(const MeshData& m, const Corners& c, const std::vector<uint8_t>& within, std::vector<int8_t>& rel,
                   std::vector<int32_t>& shell) {
  const size_t nf = m.faceCount();
  rel.assign(nf, -1);
  shell.assign(nf, -1);
  std::deque<int32_t> queue;
  for (size_t seed = 0; seed < nf; ++seed) {
    if (!within[seed] || rel[seed] >= 0) continue;
    rel[seed] = 0;
    shell[seed] = int32_t(seed);
    queue.push_back(int32_t(seed));
    while (!queue.empty()) {
      const int32_t f = queue.front();
      queue.pop_front();
      const int32_t kb = m.loopStarts[size_t(m.faceLoops[size_t(f)])], ke = m.loopStarts[size_t(m.faceLoops[size_t(f) + 1])];
      for (int32_t k = kb; k < ke; ++k) {
        const int32_t e = m.faceEdges[size_t(k)];
        if (e < 0 || size_t(e) >= c.manifold.size() || !c.manifold[size_t(e)]) continue;
        const int32_t a = c.side0[size_t(e)], b = c.side1[size_t(e)];
        const int32_t other = c.face[size_t(a)] == f ? c.face[size_t(b)] : c.face[size_t(a)];
        if (!within[size_t(other)] || rel[size_t(other)] >= 0) continue;
        // Agreeing faces run a shared edge in opposite directions.
        const bool same = m.faceVerts[size_t(a)] == m.faceVerts[size_t(b)];
        rel[size_t(other)] = int8_t(rel[size_t(f)] ^ (same ? 1 : 0));
        shell[size_t(other)] = int32_t(seed);
        queue.push_back(other);
      }
    }
  }
}

bool polyNormal(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  MeshData m = *in;
  const size_t nf = m.faceCount();
  auto comps = inComponents(ctx, n, "ics");
  size_t bad = 0;
  const std::vector<uint8_t> sel = comps ? componentMask(comps.get(), ComponentType::Face, nf, &bad)
                                         : std::vector<uint8_t>(nf, 1);
  if (bad)
    warnOnce(ctx.scene(), "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " components name faces the mesh does not have; they are ignored.");
  // 3 and 4 reverse as 0 and 1 do (they also cut the UVs of the turned faces' borders).
  const int64_t mode = inInt(ctx, n, "nm", 0) == 4 ? 1 : inInt(ctx, n, "nm", 0) == 3 ? 0 : inInt(ctx, n, "nm", 0);
  std::vector<uint8_t> flip(nf, 0);
  if (mode == 1 || mode == 2) {
    const Corners c = cornersOf(m);
    std::vector<int8_t> rel;
    std::vector<int32_t> shell;
    const std::vector<uint8_t> all(nf, 1);
    agreeWithSeed(m, c, mode == 1 ? all : sel, rel, shell);
    if (mode == 2) {
      // The majority of each shell keeps its winding.
      std::vector<int64_t> balance(nf, 0);
      for (size_t f = 0; f < nf; ++f)
        if (shell[f] >= 0) balance[size_t(shell[f])] += rel[f] ? 1 : -1;
      for (size_t f = 0; f < nf; ++f)
        if (shell[f] >= 0) flip[f] = uint8_t(rel[f] ^ (balance[size_t(shell[f])] > 0 ? 1 : 0));
    } else {
      // Shells holding a component face turn so that the first such face is reversed.
      std::vector<int8_t> want(nf, -1);
      for (size_t f = 0; f < nf; ++f)
        if (sel[f] && shell[f] >= 0 && want[size_t(shell[f])] < 0) want[size_t(shell[f])] = int8_t(rel[f] ^ 1);
      for (size_t f = 0; f < nf; ++f)
        if (shell[f] >= 0 && want[size_t(shell[f])] >= 0) flip[f] = uint8_t(rel[f] ^ want[size_t(shell[f])]);
    }
  } else {
    flip = sel;
  }
  if (std::find(flip.begin(), flip.end(), 1) == flip.end()) {
    out = meshValue(in);
    return true;
  }
  flipFaces(m, flip, inBool(ctx, n, "unm", false));
  out = meshValue(std::move(m));
  return true;
}

bool readNormal(EvalContext& ctx, Node& n, const PlugPath& p, Float3& out) {
  if (p.empty() || !n.hasStoredValue(p)) {
    if (p.empty() || !ctx.scene().connections().sourceOf(PlugRef{&n, p})) return false;
  }
  const Value v = ctx.input(n, p);
  const Tuple* t = std::get_if<Tuple>(&v);
  if (!t || t->n < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(t->v[i]) || std::fabs(t->v[i]) >= 1e19) return false;
  const double len = std::sqrt(t->v[0] * t->v[0] + t->v[1] * t->v[1] + t->v[2] * t->v[2]);
  if (!(len > 0)) return false;
  out = Float3{float(t->v[0] / len), float(t->v[1] / len), float(t->v[2] / len)};
  return true;
}

bool polyNormalPerVertex(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  const PlugPath vn = plugPath(n, {{"npvx", -1}, {"vn", -1}});
  if (vn.empty()) {
    out = meshValue(in);
    return true;
  }
  MeshData m = *in;
  const size_t nfv = m.faceVerts.size(), nv = m.points.size();
  const Corners c = cornersOf(m);
  // Face-vertices of each vertex.
  std::vector<int32_t> first(nv + 1, 0), order(nfv);
  for (int32_t v : m.faceVerts) ++first[size_t(v) + 1];
  for (size_t v = 0; v < nv; ++v) first[v + 1] += first[v];
  std::vector<int32_t> fill(first.begin(), first.end() - 1);
  for (size_t k = 0; k < nfv; ++k) order[size_t(fill[size_t(m.faceVerts[k])]++)] = int32_t(k);

  const Float3 none{MeshData::kNoNormal, MeshData::kNoNormal, MeshData::kNoNormal};
  if (m.userNormals.size() != nfv) m.userNormals.assign(nfv, none);
  size_t bad = 0;
  for (int32_t v : usedIndices(ctx.scene(), n, vn)) {
    if (size_t(v) >= nv) {
      ++bad;
      continue;
    }
    const PlugPath vertex = plugPath(n, {{"npvx", -1}, {"vn", v}, {"nxyz", -1}});
    Float3 all;
    const bool haveAll = readNormal(ctx, n, vertex, all);
    const PlugPath faces = plugPath(n, {{"npvx", -1}, {"vn", v}, {"vfnl", -1}});
    std::vector<int32_t> faceIds = faces.empty() ? std::vector<int32_t>{} : usedIndices(ctx.scene(), n, faces);
    for (int32_t k = first[size_t(v)]; k < first[size_t(v) + 1]; ++k) {
      const int32_t fv = order[size_t(k)];
      Float3 nrm;
      const int32_t f = c.face[size_t(fv)];
      if (std::binary_search(faceIds.begin(), faceIds.end(), f) &&
          readNormal(ctx, n, plugPath(n, {{"npvx", -1}, {"vn", v}, {"vfnl", f}, {"fnxy", -1}}), nrm))
        m.userNormals[size_t(fv)] = nrm;
      else if (haveAll)
        m.userNormals[size_t(fv)] = all;
    }
  }
  if (bad)
    warnOnce(ctx.scene(), "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " normals name vertices the mesh does not have; they are ignored.");
  if (std::all_of(m.userNormals.begin(), m.userNormals.end(), [](const Float3& x) { return x.x == MeshData::kNoNormal; }))
    m.userNormals.clear();
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyNormal", polyNormal);
  registerCompute("polyNormalPerVertex", polyNormalPerVertex);
  return true;
}();

}  // namespace
}  // namespace mse::eval
