// polyBevel3 with one segment: each selected edge becomes a face of its own. At every
// end of a beveled edge the vertex gives way to points a fraction along its other
// (unbeveled) edges, or inset into a face whose two edges there are both beveled; where
// three or more such points surround the vertex they close a face over it (the corner
// of three beveled edges becomes a triangle). The offset is a distance along the edges,
// or with offsetAsFraction a fraction of half of each edge. The first point at a vertex
// keeps its number; the others are appended vertex by vertex, the bevel faces after the
// existing ones (edge order), then the faces over the vertices.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"
#include "eval/Vec3.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace mse::eval {
namespace {

bool bevelOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string& why) {
  bool any = false;
  const std::vector<uint8_t> bev = selectedComponents(ctx, n, "ics", ComponentType::Edge, in.edges.size(), &any);
  if (!any) {
    out = in;
    return true;
  }
  if (inInt(ctx, n, "sg", 1) > 1) {
    why = "bevels of more than one segment are not supported";
    return false;
  }
  const bool asFraction = inBool(ctx, n, "oaf", false);
  const double fraction = std::clamp(inDouble(ctx, n, "f", 0.2), 0.0, 1.0);
  const double offset = std::max(0.0, inDouble(ctx, n, "o", 0.2));
  const size_t nf = in.faceCount(), nv = in.points.size();
  for (size_t f = 0; f < nf; ++f)
    if (in.faceLoops[f + 1] - in.faceLoops[f] > 1) {
      why = "faces with holes are not beveled";
      return false;
    }
  MeshEdit edit(in);
  edit.indexEdges();
  for (size_t e = 0; e < bev.size(); ++e)
    if (bev[e] && edit.edgeUseStart[e + 1] - edit.edgeUseStart[e] != 2) {
      why = "edge " + std::to_string(e) + " is not between two faces";
      return false;
    }
  auto nextFv = [&](int32_t fv, int32_t face) {
    const int32_t b = in.faceStart(size_t(face)), sz = in.faceSize(size_t(face));
    return b + (fv - b + 1) % sz;
  };
  auto prevFv = [&](int32_t fv, int32_t face) {
    const int32_t b = in.faceStart(size_t(face)), sz = in.faceSize(size_t(face));
    return b + (fv - b + sz - 1) % sz;
  };
  std::vector<int32_t> faceOfFv(in.faceVerts.size());
  for (size_t f = 0; f < nf; ++f)
    for (int32_t k = in.faceStart(f); k < in.faceStart(f) + in.faceSize(f); ++k) faceOfFv[size_t(k)] = int32_t(f);
  std::vector<uint8_t> touched(nv, 0);
  for (size_t e = 0; e < bev.size(); ++e)
    if (bev[e]) touched[size_t(in.edges[e].v0)] = touched[size_t(in.edges[e].v1)] = 1;
  auto isBev = [&](int32_t e) { return e >= 0 && size_t(e) < bev.size() && bev[size_t(e)]; };
  // How far along an edge from its end v the points go.
  auto along = [&](int32_t e) {
    const MeshEdge& ed = in.edges[size_t(e)];
    const double len = (V3(in.points[size_t(ed.v0)]) - V3(in.points[size_t(ed.v1)])).length();
    if (asFraction) return 0.5 * fraction;
    return len > 0 ? std::min(0.5, offset / len) : 0.0;
  };

  // Points per corner of a touched vertex: one or two (vertex, channels).
  std::vector<std::vector<EditCorner>> rep(in.faceVerts.size());
  std::vector<uint8_t> usedOwn(nv, 0);
  std::unordered_map<uint64_t, int32_t> slide;  // (vertex, edge) -> point
  auto newPoint = [&](int32_t v, const V3& p) {
    if (!usedOwn[size_t(v)]) {
      usedOwn[size_t(v)] = 1;
      edit.points[size_t(v)] = p.f();
      return v;
    }
    return edit.addPoint(p.f());
  };
  // Vertices in order; at each, its corners in face order.
  std::vector<int32_t> cornerStart(nv + 1, 0), corners(in.faceVerts.size());
  for (int32_t v : in.faceVerts) ++cornerStart[size_t(v) + 1];
  for (size_t v = 0; v < nv; ++v) cornerStart[v + 1] += cornerStart[v];
  {
    std::vector<int32_t> fill(cornerStart.begin(), cornerStart.end() - 1);
    for (size_t k = 0; k < in.faceVerts.size(); ++k) corners[size_t(fill[size_t(in.faceVerts[k])]++)] = int32_t(k);
  }
  for (size_t v = 0; v < nv; ++v) {
    if (!touched[v]) continue;
    const V3 pv(in.points[v]);
    for (int32_t i = cornerStart[v]; i < cornerStart[v + 1]; ++i) {
      const int32_t c = corners[size_t(i)], f = faceOfFv[size_t(c)];
      const int32_t pc = prevFv(c, f), nc = nextFv(c, f);
      const int32_t eIn = in.faceEdges[size_t(pc)], eOut = in.faceEdges[size_t(c)];
      const EditCorner here = cornerOf(in, c), prev = cornerOf(in, pc), next = cornerOf(in, nc);
      auto slidePoint = [&](int32_t e, const EditCorner& toward) {
        const float t = float(along(e));
        auto [it, fresh] = slide.emplace((uint64_t(v) << 32) | uint32_t(e), -1);
        if (fresh) it->second = newPoint(int32_t(v), pv + (V3(in.points[size_t(toward.v)]) - pv) * t);
        return edit.blend2(it->second, here, toward, t);
      };
      const bool bi = isBev(eIn), bo = isBev(eOut);
      if (bi && bo) {
        const double ti = along(eIn), to = along(eOut);
        const V3 q = pv + (V3(in.points[size_t(prev.v)]) - pv) * ti + (V3(in.points[size_t(next.v)]) - pv) * to;
        const EditCorner parts[3] = {here, prev, next};
        const float w[3] = {float(1 - ti - to), float(ti), float(to)};
        rep[size_t(c)] = {edit.blend(newPoint(int32_t(v), q), parts, w, 3)};
      } else if (bi) {
        rep[size_t(c)] = {slidePoint(eOut, next)};
      } else if (bo) {
        rep[size_t(c)] = {slidePoint(eIn, prev)};
      } else {
        rep[size_t(c)] = {slidePoint(eIn, prev), slidePoint(eOut, next)};
      }
    }
  }
  for (size_t f = 0; f < nf; ++f) {
    std::vector<EditCorner> cs;
    for (int32_t k = in.faceStart(f); k < in.faceStart(f) + in.faceSize(f); ++k) {
      if (touched[size_t(in.faceVerts[size_t(k)])]) cs.insert(cs.end(), rep[size_t(k)].begin(), rep[size_t(k)].end());
      else cs.push_back(cornerOf(in, k));
    }
    edit.faces[f].corners = std::move(cs);
  }
  // A face per beveled edge, between the points of its two faces.
  for (size_t e = 0; e < bev.size(); ++e) {
    if (!bev[e]) continue;
    const EdgeUse u1 = edit.edgeUses[size_t(edit.edgeUseStart[e])], u3 = edit.edgeUses[size_t(edit.edgeUseStart[e]) + 1];
    const EditCorner p1a = rep[size_t(u1.fv)].front(), p1b = rep[size_t(nextFv(u1.fv, u1.face))].front();
    const EditCorner p3b = rep[size_t(u3.fv)].front(), p3a = rep[size_t(nextFv(u3.fv, u3.face))].front();
    EditFace bf;
    bf.origin = u1.face;
    bf.corners = {p1b, p1a, p3a, p3b};
    edit.addFace(std::move(bf));
  }
  // A face over each vertex the points surround, wound to face away from the mesh.
  for (size_t v = 0; v < nv; ++v) {
    if (!touched[v] || cornerStart[v + 1] == cornerStart[v]) continue;
    std::vector<EditCorner> ring;
    int32_t c = corners[size_t(cornerStart[v])];
    const int32_t start = c;
    bool closed = false;
    V3 outward;
    for (int32_t steps = 0; steps <= cornerStart[v + 1] - cornerStart[v]; ++steps) {
      const int32_t f = faceOfFv[size_t(c)];
      outward += V3(in.faceNormal(size_t(f)));
      for (const EditCorner& p : rep[size_t(c)])
        if (ring.empty() || ring.back().v != p.v) ring.push_back(p);
      const int32_t e = in.faceEdges[size_t(c)];
      int32_t g = -1;
      for (int32_t k = edit.edgeUseStart[size_t(e)]; k < edit.edgeUseStart[size_t(e) + 1]; ++k)
        if (edit.edgeUses[size_t(k)].fv != c) g = nextFv(edit.edgeUses[size_t(k)].fv, edit.edgeUses[size_t(k)].face);
      if (g < 0 || edit.edgeUseStart[size_t(e) + 1] - edit.edgeUseStart[size_t(e)] != 2) break;
      c = g;
      if (c == start) {
        closed = true;
        break;
      }
    }
    while (ring.size() > 1 && ring.back().v == ring.front().v) ring.pop_back();
    if (!closed || ring.size() < 3) continue;
    const V3 nrm = newell(ring.size(), [&](size_t k) { return V3(edit.points[size_t(ring[k].v)]); });
    if (nrm.dot(outward) < 0) std::reverse(ring.begin(), ring.end());
    EditFace cap;
    cap.origin = faceOfFv[size_t(start)];
    cap.corners = std::move(ring);
    edit.addFace(std::move(cap));
  }
  size_t firstNew = 0;
  out = edit.finish(false, &firstNew);
  smoothByAngle(out, firstNew, inDouble(ctx, n, "sa", 0.5235987755982988));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyBevel3", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, bevelOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
