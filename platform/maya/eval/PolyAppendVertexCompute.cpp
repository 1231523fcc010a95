// polyAppendVertex: one new face through existing vertices (desc >= 0) and new points
// (desc -1 takes the next entry of vertex), the new points appended in that order.
#include "engine/AttrStore.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/MeshEdit.h"
#include "eval/ModelingSupport.h"

namespace mse::eval {
namespace {

bool appendOp(EvalContext&, Node& n, const MeshData& in, MeshData& out, std::string& why) {
  const std::vector<double> desc = arrayValues(n, "d", kMaxCreatedElements);
  const PlugPath vp = plugPath(n, {{"v", -1}});
  const DenseArray* pts = vp.empty() ? nullptr : n.denseArray(vp);
  MeshEdit edit(in);
  EditFace face;
  size_t nextPoint = 0;
  for (double d : desc) {
    int32_t v;
    if (d < 0) {
      while (pts && nextPoint < pts->size() && !pts->exists(nextPoint)) ++nextPoint;
      if (!pts || pts->width() < 3 || nextPoint >= pts->size()) {
        why = "more new points named than given";
        return false;
      }
      v = edit.addPoint(Float3{float(pts->get(nextPoint, 0)), float(pts->get(nextPoint, 1)), float(pts->get(nextPoint, 2))});
      ++nextPoint;
    } else {
      if (d >= double(in.points.size())) {
        why = "vertex " + std::to_string(int64_t(d)) + " is not on the mesh";
        return false;
      }
      v = int32_t(d);
    }
    face.corners.push_back(EditCorner{v});
  }
  if (face.corners.size() < 3) {
    out = in;
    return true;
  }
  edit.addFace(std::move(face));
  out = edit.finish(false);
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyAppendVertex", [](EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
    return runModelOp(ctx, n, appendOp, out);
  });
  return true;
}();

}  // namespace
}  // namespace mse::eval
