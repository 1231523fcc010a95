// polySplitVert and polySplitEdge: the selected vertices come apart into one per face;
// the selected edges come apart so the faces on either side no longer share them.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/ModelingSupport.h"
#include "eval/VertexSplit.h"

namespace mse::eval {
namespace {

bool splitVertOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string&) {
  bool any = false;
  const std::vector<uint8_t> verts = selectedComponents(ctx, n, "ics", ComponentType::Vertex, in.points.size(), &any);
  if (!any) {
    out = in;
    return true;
  }
  std::vector<uint8_t> cut(in.edges.size(), 0);
  for (size_t e = 0; e < in.edges.size(); ++e) {
    const MeshEdge& ed = in.edges[e];
    cut[e] = (size_t(ed.v0) < verts.size() && verts[size_t(ed.v0)]) || (size_t(ed.v1) < verts.size() && verts[size_t(ed.v1)]);
  }
  out = splitVertices(in, cut, verts);
  return true;
}

bool splitEdgeOp(EvalContext& ctx, Node& n, const MeshData& in, MeshData& out, std::string&) {
  bool any = false;
  const std::vector<uint8_t> cut = selectedComponents(ctx, n, "ics", ComponentType::Edge, in.edges.size(), &any);
  if (!any) {
    out = in;
    return true;
  }
  std::vector<uint8_t> verts(in.points.size(), 0);
  for (size_t e = 0; e < in.edges.size(); ++e)
    if (cut[e]) {
      const MeshEdge& ed = in.edges[e];
      if (size_t(ed.v0) < verts.size()) verts[size_t(ed.v0)] = 1;
      if (size_t(ed.v1) < verts.size()) verts[size_t(ed.v1)] = 1;
    }
  out = splitVertices(in, cut, verts);
  return true;
}

const bool kRegistered = [] {
  registerCompute("polySplitVert", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, splitVertOp, out);
  });
  registerCompute("polySplitEdge", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, splitEdgeOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
