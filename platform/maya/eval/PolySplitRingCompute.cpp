// polySplitRing: a ring of edges (each sharing a face with the next) gets a
// point at the same relative place on every edge, measured from the root edge's start
// (its end when direction is off) and carried across the faces, and the points are joined
// face by face. With the multi split type, `divisions` evenly spaced rings.
#include "eval/Evaluator.h"
#include "eval/FaceSplit.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"

#include <algorithm>

namespace mse::eval {
namespace {

struct RingEdge {
  int32_t edge;
  bool fromV0;  // the ring's "start" side is the edge's v0
};

// The next ring edge across a face from e (entered with start vertex s), not through
// `from`: the one other selected edge of the face. The start carries over as on a quad,
// where the ring's edges run side by side: from the first corner of e to the second
// corner of the next edge, and the other way round.
bool across(const MeshEdit& m, const std::vector<uint8_t>& sel, int32_t e, int32_t s, int32_t fromFace,
            RingEdge& next, int32_t& face) {
  const MeshData& src = m.src;
  for (int32_t k = m.edgeUseStart[size_t(e)]; k < m.edgeUseStart[size_t(e) + 1]; ++k) {
    const EdgeUse u = m.edgeUses[size_t(k)];
    if (u.face == fromFace || src.faceLoops[size_t(u.face) + 1] - src.faceLoops[size_t(u.face)] != 1) continue;
    const int32_t b = src.faceStart(size_t(u.face)), n = src.faceSize(size_t(u.face));
    int32_t other = -1, found = 0;
    for (int32_t j = b; j < b + n; ++j) {
      const int32_t oe = src.faceEdges[size_t(j)];
      if (j == u.fv || oe < 0 || size_t(oe) >= sel.size() || !sel[size_t(oe)] || oe == e) continue;
      other = j;
      ++found;
    }
    if (found != 1) continue;
    const int32_t opp = src.faceEdges[size_t(other)];
    const bool startAtFirst = src.faceVerts[size_t(u.fv)] == s;
    const int32_t ns = src.faceVerts[size_t(startAtFirst ? b + (other - b + 1) % n : other)];
    next = RingEdge{opp, src.edges[size_t(opp)].v0 == ns};
    face = u.face;
    return true;
  }
  return false;
}

bool splitRingOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string& why) {
  bool any = false;
  const std::vector<uint8_t> sel = selectedComponents(ctx, n, "ics", ComponentType::Edge, in.edges.size(), &any);
  if (!any) {
    out = in;
    return true;
  }
  MeshEdit edit(in);
  edit.indexEdges();
  int32_t root = int32_t(inInt(ctx, n, "re", -1));
  if (root < 0 || size_t(root) >= sel.size() || !sel[size_t(root)])
    root = int32_t(std::find(sel.begin(), sel.end(), 1) - sel.begin());
  const bool dir = inBool(ctx, n, "dr", true);
  double wt = inDouble(ctx, n, "wt", 0.5);
  if (!(wt >= 0 && wt <= 1)) wt = std::clamp(wt == wt ? wt : 0.5, 0.0, 1.0);

  // Walk both ways from the root; the ring runs from one end to the other.
  std::vector<uint8_t> seen(sel.size(), 0);
  seen[size_t(root)] = 1;
  const RingEdge start{root, dir};
  auto walk = [&](RingEdge cur, int32_t fromFace, std::vector<RingEdge>& chain, bool& closed) {
    closed = false;
    for (;;) {
      const MeshEdge& ce = in.edges[size_t(cur.edge)];
      RingEdge next;
      int32_t face = -1;
      if (!across(edit, sel, cur.edge, cur.fromV0 ? ce.v0 : ce.v1, fromFace, next, face)) return;
      if (next.edge == root) {
        closed = true;
        return;
      }
      if (seen[size_t(next.edge)]) return;
      seen[size_t(next.edge)] = 1;
      chain.push_back(next);
      cur = next;
      fromFace = face;
    }
  };
  std::vector<RingEdge> forward, backward;
  bool closed = false, closedBack = false;
  walk(start, -1, forward, closed);
  if (!closed) {
    // The other face of the root edge.
    int32_t firstFace = -1;
    RingEdge tmp;
    const MeshEdge& re = in.edges[size_t(root)];
    if (across(edit, sel, root, dir ? re.v0 : re.v1, -1, tmp, firstFace)) walk(start, firstFace, backward, closedBack);
  }
  std::vector<RingEdge> ring(backward.rbegin(), backward.rend());
  ring.push_back(start);
  ring.insert(ring.end(), forward.begin(), forward.end());

  std::vector<double> fractions;
  if (inInt(ctx, n, "stp", 0) == 2) {
    const int64_t div = clampCount(inInt(ctx, n, "div", 2), 1, int64_t(kMaxCreatedElements) + 1);
    if (uint64_t(div) * ring.size() * 4 > kMaxCreatedElements || div > 4096) {
      why = "more than " + std::to_string(kMaxCreatedElements) + " new vertices: stopped by the work budget";
      return false;
    }
    for (int64_t k = 1; k <= div; ++k) fractions.push_back(double(k) / double(div + 1));
  } else {
    fractions.push_back(wt);
  }
  FaceSplitter split(edit);
  // Each new point is joined to the one before it as it is made: Maya numbers the new
  // edges in that order (piece of the ring edge, then the cut).
  std::vector<std::vector<int32_t>> pts(fractions.size());
  for (const RingEdge& r : ring)
    for (size_t k = 0; k < fractions.size(); ++k) {
      pts[k].push_back(split.pointOnEdge(r.edge, r.fromV0 ? fractions[k] : 1 - fractions[k]));
      if (pts[k].size() > 1) split.connect(pts[k][pts[k].size() - 2], pts[k].back());
    }
  for (const auto& p : pts)
    if (closed && p.size() > 2) split.connect(p.back(), p.front());
  if (split.exhausted()) {
    why = "the split passes the work budget";
    return false;
  }
  size_t firstNew = 0;
  out = edit.finish(false, &firstNew);
  smoothByAngle(out, firstNew, inDouble(ctx, n, "sma", 0.5235987755982988));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polySplitRing", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, splitRingOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
