// The UV seam nodes: polyMapCut splits UVs along edges, polyMapSew and polyMapSewMove
// join them (the second first moves the smaller piece onto the other), polyMapDel takes
// the UVs off faces.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshChannels.h"

#include <cmath>
#include <complex>
#include <unordered_map>

namespace mse::eval {
namespace {

void reportRange(EvalContext& ctx, Node& n, size_t bad) {
  if (bad)
    warnOnce(ctx.scene(), "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " components name faces or edges the mesh does not have; they are ignored.");
}

// The selected edges of the node's component list (all edges when it has none).
std::vector<uint8_t> selectedEdges(EvalContext& ctx, Node& n, const MeshData& m) {
  auto comps = inComponents(ctx, n, "ics");
  size_t bad = 0;
  std::vector<uint8_t> mask = componentMask(comps.get(), ComponentType::Edge, m.edges.size(), &bad);
  reportRange(ctx, n, bad);
  return mask;
}

// Splits each UV whose face-vertices are no longer connected once the cut edges are
// removed: face-vertices share a UV across an edge when both faces give the vertex that
// UV. The first piece keeps the UV, the others get copies appended.
void cutUVs(MeshData& m, MeshUVSet& set, const Corners& c, const std::vector<uint8_t>& cut) {
  const size_t nfv = m.faceVerts.size();
  Roots before(nfv), after(nfv);
  auto id = [&](int32_t k) { return set.ids[size_t(k)]; };
  int32_t pairs[2][2];
  for (size_t e = 0; e < m.edges.size(); ++e) {
    if (!edgeEnds(m, c, e, pairs)) continue;
    for (const auto& p : pairs) {
      if (id(p[0]) < 0 || id(p[0]) != id(p[1])) continue;
      before.join(p[0], p[1]);
      if (!cut[e]) after.join(p[0], p[1]);
    }
  }
  std::unordered_map<int32_t, int32_t> keeper, copyOf;  // before-root -> after-root kept; after-root -> new id
  for (size_t k = 0; k < nfv; ++k) {
    const int32_t uv = set.ids[k];
    if (uv < 0) continue;
    const int32_t r0 = before.find(int32_t(k)), r1 = after.find(int32_t(k));
    auto [it, added] = keeper.emplace(r0, r1);
    if (added || it->second == r1) continue;
    auto [cp, fresh] = copyOf.emplace(r1, int32_t(set.u.size()));
    if (fresh) {
      set.u.push_back(set.u[size_t(uv)]);
      set.v.push_back(set.v[size_t(uv)]);
    }
    set.ids[k] = cp->second;
  }
  // Where a cut ends inside the mesh its last vertex still has one fan; the face on the
  // second side of the cut edge takes a UV of its own there all the same, as the node
  // does (the UV counts later nodes of real files name depend on it).
  for (size_t e = 0; e < m.edges.size(); ++e) {
    if (!cut[e] || !edgeEnds(m, c, e, pairs)) continue;
    for (const auto& p : pairs) {
      const int32_t uv = id(p[0]);
      if (uv < 0 || uv != id(p[1])) continue;
      set.u.push_back(set.u[size_t(uv)]);
      set.v.push_back(set.v[size_t(uv)]);
      set.ids[size_t(p[1])] = int32_t(set.u.size()) - 1;
    }
  }
}

// Pairs of UVs the selected edges join: at both ends of each edge, the UV each face
// gives the vertex.
std::vector<std::pair<int32_t, int32_t>> sewPairs(const MeshData& m, const MeshUVSet& set, const Corners& c,
                                                  const std::vector<uint8_t>& sel, std::vector<int32_t>* edgesUsed) {
  std::vector<std::pair<int32_t, int32_t>> out;
  int32_t pairs[2][2];
  for (size_t e = 0; e < m.edges.size(); ++e) {
    if (!sel[e] || !edgeEnds(m, c, e, pairs)) continue;
    bool any = false;
    for (const auto& p : pairs) {
      const int32_t u0 = set.ids[size_t(p[0])], u1 = set.ids[size_t(p[1])];
      if (u0 < 0 || u1 < 0 || u0 == u1) continue;
      out.emplace_back(u0, u1);
      any = true;
    }
    if (any && edgesUsed) edgesUsed->push_back(int32_t(e));
  }
  return out;
}

// Joins the paired UVs at the average of their positions, then drops the UVs left unused.
void joinUVs(MeshUVSet& set, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  Roots r(set.u.size());
  for (const auto& [a, b] : pairs) r.join(a, b);
  std::vector<double> su(set.u.size(), 0), sv(set.u.size(), 0);
  std::vector<int32_t> cnt(set.u.size(), 0);
  for (size_t i = 0; i < set.u.size(); ++i) {
    const size_t root = size_t(r.find(int32_t(i)));
    su[root] += set.u[i], sv[root] += set.v[i], ++cnt[root];
  }
  for (size_t i = 0; i < set.u.size(); ++i)
    if (cnt[i] > 1) set.u[i] = float(su[i] / cnt[i]), set.v[i] = float(sv[i] / cnt[i]);
  for (int32_t& id : set.ids)
    if (id >= 0) id = r.find(id);
  dropUnusedUVs(set);
}

// UV shells: faces joined through shared UVs.
std::vector<int32_t> shellOfFace(const MeshData& m, const MeshUVSet& set, const Corners& c) {
  Roots faces(m.faceCount());
  std::vector<int32_t> faceOfUV(set.u.size(), -1);
  for (size_t k = 0; k < set.ids.size(); ++k) {
    const int32_t uv = set.ids[k];
    if (uv < 0) continue;
    if (faceOfUV[size_t(uv)] < 0) faceOfUV[size_t(uv)] = c.face[k];
    else faces.join(faceOfUV[size_t(uv)], c.face[k]);
  }
  std::vector<int32_t> shell(m.faceCount());
  for (size_t f = 0; f < shell.size(); ++f) shell[f] = faces.find(int32_t(f));
  return shell;
}

// Moves the smaller of the two shells along each sewn edge run onto the other (the
// similarity that best maps its edge ends onto the other side's), then joins the UVs.
void moveAndSew(MeshData& m, MeshUVSet& set, const Corners& c, const std::vector<uint8_t>& sel, bool limit,
                int64_t limitFaces) {
  const std::vector<int32_t> shell = shellOfFace(m, set, c);
  std::vector<int32_t> size(m.faceCount(), 0);
  for (int32_t s : shell) ++size[size_t(s)];
  struct Run {
    int32_t moving = -1, fixed = -1;
    std::vector<std::pair<int32_t, int32_t>> uvs;  // (moving UV, fixed UV)
  };
  std::vector<Run> runs;
  std::unordered_map<uint64_t, size_t> runOf;
  int32_t pairs[2][2];
  for (size_t e = 0; e < m.edges.size(); ++e) {
    if (!sel[e] || !edgeEnds(m, c, e, pairs)) continue;
    const int32_t a = c.side0[e], b = c.side1[e];
    int32_t sa = shell[size_t(c.face[size_t(a)])], sb = shell[size_t(c.face[size_t(b)])];
    if (sa == sb) continue;
    // The piece with fewer faces moves; on a tie the second side's.
    const bool moveA = size[size_t(sa)] < size[size_t(sb)];
    const int32_t mv = moveA ? sa : sb, fx = moveA ? sb : sa;
    const uint64_t key = (uint64_t(uint32_t(mv)) << 32) | uint32_t(fx);
    auto [it, added] = runOf.emplace(key, runs.size());
    if (added) runs.push_back(Run{mv, fx, {}});
    Run& run = runs[it->second];
    for (const auto& p : pairs) {
      const int32_t u0 = set.ids[size_t(p[0])], u1 = set.ids[size_t(p[1])];
      if (u0 < 0 || u1 < 0) continue;
      if (moveA) run.uvs.emplace_back(u0, u1);
      else run.uvs.emplace_back(u1, u0);
    }
  }
  std::vector<std::pair<int32_t, int32_t>> joins;
  std::vector<uint8_t> moved(m.faceCount(), 0);
  for (const Run& run : runs) {
    if (run.uvs.empty()) continue;
    const bool mayMove = !moved[size_t(run.moving)] && (!limit || size[size_t(run.moving)] <= limitFaces);
    if (mayMove) {
      // Least-squares z' = a z + b over the matched ends, in complex numbers.
      using C = std::complex<double>;
      C pm(0, 0), pf(0, 0);
      for (const auto& [mv, fx] : run.uvs) pm += C(set.u[size_t(mv)], set.v[size_t(mv)]), pf += C(set.u[size_t(fx)], set.v[size_t(fx)]);
      pm /= double(run.uvs.size()), pf /= double(run.uvs.size());
      C num(0, 0);
      double den = 0;
      for (const auto& [mv, fx] : run.uvs) {
        const C zm = C(set.u[size_t(mv)], set.v[size_t(mv)]) - pm, zf = C(set.u[size_t(fx)], set.v[size_t(fx)]) - pf;
        num += zf * std::conj(zm);
        den += std::norm(zm);
      }
      const C a = den > 1e-30 ? num / den : C(1, 0);
      if (std::isfinite(a.real()) && std::isfinite(a.imag())) {
        std::vector<uint8_t> touched(set.u.size(), 0);
        for (size_t k = 0; k < set.ids.size(); ++k) {
          const int32_t uv = set.ids[k];
          if (uv < 0 || touched[size_t(uv)] || shell[size_t(c.face[k])] != run.moving) continue;
          touched[size_t(uv)] = 1;
          const C z = a * (C(set.u[size_t(uv)], set.v[size_t(uv)]) - pm) + pf;
          set.u[size_t(uv)] = float(z.real()), set.v[size_t(uv)] = float(z.imag());
        }
        moved[size_t(run.moving)] = 1;
      }
    }
    joins.insert(joins.end(), run.uvs.begin(), run.uvs.end());
  }
  joinUVs(set, joins);
}

enum class Seam { Cut, Sew, SewMove };

bool seamNode(EvalContext& ctx, Node& n, Value& out, Seam kind) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  MeshData m = *in;
  const int s = uvSetFor(m, inString(ctx, n, "uvs"), false);
  if (s < 0 || m.faceCount() == 0) {
    out = meshValue(in);
    return true;
  }
  const Corners c = cornersOf(m);
  const std::vector<uint8_t> sel = selectedEdges(ctx, n, m);
  MeshUVSet& set = m.uvSets[size_t(s)];
  switch (kind) {
    case Seam::Cut: cutUVs(m, set, c, sel); break;
    case Seam::Sew: joinUVs(set, sewPairs(m, set, c, sel, nullptr)); break;
    case Seam::SewMove: moveAndSew(m, set, c, sel, inBool(ctx, n, "lps", false), inInt(ctx, n, "nf", 10)); break;
  }
  out = meshValue(std::move(m));
  return true;
}

bool polyMapDel(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", -1}}));
  if (!in) return false;
  MeshData m = *in;
  const int s = uvSetFor(m, inString(ctx, n, "uvs"), false);
  if (s < 0) {
    out = meshValue(in);
    return true;
  }
  auto comps = inComponents(ctx, n, "ics");
  size_t bad = 0;
  const std::vector<uint8_t> faces = componentMask(comps.get(), ComponentType::Face, m.faceCount(), &bad);
  reportRange(ctx, n, bad);
  MeshUVSet& set = m.uvSets[size_t(s)];
  for (size_t f = 0; f < m.faceCount(); ++f) {
    if (!faces[f]) continue;
    for (int32_t k = m.loopStarts[size_t(m.faceLoops[f])]; k < m.loopStarts[size_t(m.faceLoops[f + 1])]; ++k)
      set.ids[size_t(k)] = -1;
  }
  dropUnusedUVs(set);
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyMapCut", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) { return seamNode(ctx, n, out, Seam::Cut); });
  registerCompute("polyMapSew", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) { return seamNode(ctx, n, out, Seam::Sew); });
  registerCompute("polyMapSewMove",
                  [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) { return seamNode(ctx, n, out, Seam::SewMove); });
  registerCompute("polyMapDel", polyMapDel);
  return true;
}();

}  // namespace
}  // namespace mse::eval
