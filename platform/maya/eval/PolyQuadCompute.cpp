// polyQuad: selected triangles pair up into quads across their shared edges, the shared
// edge going as deleteComponent would remove it. Triangles are taken in face order; each
// joins the unpaired neighbour across its longest edge whose faces bend by no more than
// the angle. Pairs across texture seams are kept apart with
// keepTextureBorders.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"
#include "eval/TopologyEdits.h"
#include "eval/Vec3.h"

#include <cmath>

namespace mse::eval {
namespace {

bool quadOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string&) {
  bool any = false;
  std::vector<uint8_t> sel = selectedComponents(ctx, n, "ics", ComponentType::Face, in.faceCount(), &any);
  if (!inComponents(ctx, n, "ics")) std::fill(sel.begin(), sel.end(), 1), any = true;
  if (!any) {
    out = in;
    return true;
  }
  const double limit = std::cos(std::clamp(inDouble(ctx, n, "a", 0.5235987755982988), 0.0, 3.14159265358979323846));
  const bool keepUV = inBool(ctx, n, "ktb", true);
  MeshEdit edit(in);
  edit.indexEdges();
  const size_t nf = in.faceCount();
  auto tri = [&](size_t f) { return sel[f] && in.faceSize(f) == 3 && in.faceLoops[f + 1] - in.faceLoops[f] == 1; };
  std::vector<uint8_t> paired(nf, 0);
  ComponentListData list;
  const MeshUVSet* uv = in.uvSets.empty() ? nullptr : &in.uvSets[0];
  for (size_t f = 0; f < nf; ++f) {
    if (!tri(f) || paired[f]) continue;
    const V3 nf1(in.faceNormal(f));
    int32_t best = -1;
    double bestLen = -1;
    for (int32_t k = in.faceStart(f); k < in.faceStart(f) + 3; ++k) {
      const int32_t e = in.faceEdges[size_t(k)];
      if (edit.edgeUseStart[size_t(e) + 1] - edit.edgeUseStart[size_t(e)] != 2) continue;
      for (int32_t u = edit.edgeUseStart[size_t(e)]; u < edit.edgeUseStart[size_t(e) + 1]; ++u) {
        const EdgeUse use = edit.edgeUses[size_t(u)];
        const size_t g = size_t(use.face);
        if (g == f || !tri(g) || paired[g]) continue;
        if (nf1.dot(V3(in.faceNormal(g))) < limit) continue;
        if (keepUV && uv && uv->ids.size() == in.faceVerts.size()) {
          // Both ends must carry the same UVs on both sides.
          const int32_t kb = in.faceStart(f) + (k - in.faceStart(f) + 1) % 3;
          const int32_t gb = in.faceStart(g) + (use.fv - in.faceStart(g) + 1) % 3;
          if (uv->ids[size_t(k)] != uv->ids[size_t(gb)] || uv->ids[size_t(kb)] != uv->ids[size_t(use.fv)]) continue;
        }
        const MeshEdge& ed = in.edges[size_t(e)];
        const double len = (V3(in.points[size_t(ed.v0)]) - V3(in.points[size_t(ed.v1)])).length();
        if (len > bestLen) bestLen = len, best = e;
      }
    }
    if (best < 0) continue;
    for (int32_t u = edit.edgeUseStart[size_t(best)]; u < edit.edgeUseStart[size_t(best) + 1]; ++u)
      paired[size_t(edit.edgeUses[size_t(u)].face)] = 1;
    ComponentRange r;
    r.type = ComponentType::Edge;
    r.first = r.last = best;
    list.ranges.push_back(r);
  }
  size_t bad = 0;
  out = list.ranges.empty() ? in : deleteComponents(in, &list, bad);
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyQuad", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, quadOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
