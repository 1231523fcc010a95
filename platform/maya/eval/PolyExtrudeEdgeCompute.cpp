// polyExtrudeEdge: each selected edge grows a new face from copies of its ends (ends
// shared by joined selected edges when keepFacesTogether is set), per division; the
// copies are appended in the order the edges meet their ends, the faces after the
// existing ones, wound against the face the edge borders. The copies move like
// extruded faces, the region's normal being that of the faces along the edges.
#include "eval/Evaluator.h"
#include "eval/ExtrudeMove.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"

#include <unordered_map>

namespace mse::eval {
namespace {

bool extrudeEdgeOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string& why) {
  bool any = false;
  const std::vector<uint8_t> sel = selectedComponents(ctx, n, "ics", ComponentType::Edge, in.edges.size(), &any);
  if (!any) {
    out = in;
    return true;
  }
  const MoveParams p = readMoveParams(ctx, n);
  MeshEdit edit(in);
  edit.indexEdges();
  size_t count = 0;
  for (uint8_t s : sel) count += s;
  if (count * size_t(p.divisions) * 6 > kMaxCreatedElements) {
    why = "more than " + std::to_string(kMaxCreatedElements) + " new elements: stopped by the work budget";
    return false;
  }
  // One frame for all selected edges: their centre and their faces' normals.
  V3 csum, nsum;
  size_t cn = 0;
  for (size_t e = 0; e < sel.size(); ++e) {
    if (!sel[e]) continue;
    csum += V3(in.points[size_t(in.edges[e].v0)]) + V3(in.points[size_t(in.edges[e].v1)]);
    cn += 2;
    for (int32_t u = edit.edgeUseStart[e]; u < edit.edgeUseStart[e + 1]; ++u) {
      const Float3 fnorm = in.faceNormal(size_t(edit.edgeUses[size_t(u)].face));
      nsum += V3(fnorm);
    }
  }
  const RegionFrame fr = makeFrame(cn ? csum * (1.0 / double(cn)) : V3{}, nsum);
  std::unordered_map<int32_t, std::vector<int32_t>> shared;
  auto copies = [&](int32_t v) {
    std::vector<int32_t> c;
    for (int l = 1; l <= p.divisions; ++l)
      c.push_back(edit.addPoint(moved(p, fr, V3(in.points[size_t(v)]), double(l) / p.divisions).f()));
    return c;
  };
  for (size_t e = 0; e < sel.size(); ++e) {
    if (!sel[e]) continue;
    // The edge as its first face runs it; the new face runs it the other way.
    int32_t a = in.edges[e].v0, b = in.edges[e].v1, fa = -1, fb = -1;
    if (edit.edgeUseStart[e] < edit.edgeUseStart[e + 1]) {
      const EdgeUse u = edit.edgeUses[size_t(edit.edgeUseStart[e])];
      const int32_t s = in.faceStart(size_t(u.face)), sz = in.faceSize(size_t(u.face));
      fa = u.fv;
      fb = s + (u.fv - s + 1) % sz;
      a = in.faceVerts[size_t(fa)];
      b = in.faceVerts[size_t(fb)];
    }
    std::vector<int32_t> ca, cb;
    if (p.together) {
      if (!shared.count(a)) shared[a] = copies(a);
      if (!shared.count(b)) shared[b] = copies(b);
      ca = shared[a];
      cb = shared[b];
    } else {
      ca = copies(a);
      cb = copies(b);
    }
    for (int l = 0; l < p.divisions; ++l) {
      const int32_t a0 = l ? ca[size_t(l - 1)] : a, b0 = l ? cb[size_t(l - 1)] : b;
      EditFace f;
      f.origin = fa >= 0 ? edit.edgeUses[size_t(edit.edgeUseStart[e])].face : -1;
      f.corners = {EditCorner{b0, fb}, EditCorner{a0, fa}, EditCorner{ca[size_t(l)], fa}, EditCorner{cb[size_t(l)], fb}};
      if (fa < 0)
        for (auto& c : f.corners) c.attr = EditCorner::kNone;
      edit.addFace(std::move(f));
    }
  }
  size_t firstNew = 0;
  out = edit.finish(false, &firstNew);
  smoothByAngle(out, firstNew, inDouble(ctx, n, "sma", 0.5235987755982988));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyExtrudeEdge", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, extrudeEdgeOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
