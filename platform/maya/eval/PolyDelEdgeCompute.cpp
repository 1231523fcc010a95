// polyDelEdge: the selected edges go and their two faces become one; with cleanVertices
// the vertices of those edges left between just two edges go as well.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshRebuild.h"
#include "eval/ModelingSupport.h"
#include "eval/TopologyEdits.h"

namespace mse::eval {
namespace {

bool delEdgeOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string&) {
  bool any = false;
  const std::vector<uint8_t> sel = selectedComponents(ctx, n, "ics", ComponentType::Edge, in.edges.size(), &any);
  if (!any) {
    out = in;
    return true;
  }
  ComponentListData list;
  for (size_t e = 0; e < sel.size(); ++e)
    if (sel[e]) {
      ComponentRange r;
      r.type = ComponentType::Edge;
      r.first = r.last = int64_t(e);
      list.ranges.push_back(r);
    }
  size_t bad = 0;
  MeshData merged = deleteComponents(in, &list, bad);
  if (!inBool(ctx, n, "cv", false)) {
    out = std::move(merged);
    return true;
  }
  // The deleted edges' vertices, in the merged mesh's numbering (it keeps every vertex
  // some face still uses, in order).
  std::vector<int32_t> degree(in.points.size(), 0);
  std::vector<uint8_t> touched(in.points.size(), 0);
  for (size_t e = 0; e < in.edges.size(); ++e) {
    const MeshEdge& ed = in.edges[e];
    if (size_t(ed.v0) >= degree.size() || size_t(ed.v1) >= degree.size()) continue;
    if (sel[e]) touched[size_t(ed.v0)] = touched[size_t(ed.v1)] = 1;
  }
  std::vector<int32_t> mdeg(merged.points.size(), 0);
  for (const MeshEdge& e : merged.edges) {
    if (size_t(e.v0) < mdeg.size()) ++mdeg[size_t(e.v0)];
    if (size_t(e.v1) < mdeg.size()) ++mdeg[size_t(e.v1)];
  }
  // Map source vertices to merged ones by position in the kept order.
  std::vector<uint8_t> keptSrc(in.points.size(), 0);
  for (size_t e = 0; e < in.edges.size(); ++e)
    if (!sel[e]) {
      const MeshEdge& ed = in.edges[e];
      if (size_t(ed.v0) < keptSrc.size()) keptSrc[size_t(ed.v0)] = 1;
      if (size_t(ed.v1) < keptSrc.size()) keptSrc[size_t(ed.v1)] = 1;
    }
  std::vector<uint8_t> drop(merged.points.size(), 0);
  int32_t next = 0;
  bool anyDrop = false;
  for (size_t v = 0; v < in.points.size(); ++v) {
    if (!keptSrc[v]) continue;
    const int32_t m = next++;
    if (size_t(m) >= drop.size()) break;
    if (touched[v] && mdeg[size_t(m)] == 2) drop[size_t(m)] = 1, anyDrop = true;
  }
  if (!anyDrop || size_t(next) != merged.points.size()) {
    out = std::move(merged);
    return true;
  }
  FaceList faces;
  for (size_t f = 0; f < merged.faceCount(); ++f) {
    faces.beginFace(int32_t(f));
    for (int32_t l = merged.faceLoops[f]; l < merged.faceLoops[f + 1]; ++l) {
      if (l != merged.faceLoops[f]) faces.beginHole();
      for (int32_t k = merged.loopStarts[size_t(l)]; k < merged.loopStarts[size_t(l) + 1]; ++k)
        if (!drop[size_t(merged.faceVerts[size_t(k)])]) faces.add(k);
    }
  }
  out = rebuildMesh(merged, faces);
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyDelEdge", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, delEdgeOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
