#include "eval/ModelingSupport.h"

#include "engine/AttrStore.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {

bool runModelOp(EvalContext& ctx, Node& n, ModelOp op, Value& out, const char* input) {
  auto in = inMesh(ctx, n, plugPath(n, {{input, -1}}));
  if (!in) return false;
  MeshData result;
  std::string why;
  bool ok = false;
  try {
    ok = op(ctx, n, *in, result, why);
  } catch (const std::bad_alloc&) {
    why = "the result is too large";
  } catch (const std::length_error&) {
    why = "the result is too large";
  }
  if (ok) {
    std::string bad;
    if (!result.validate(&bad)) {
      ok = false;
      why = "the result is not a valid mesh (" + bad + ")";
    }
  }
  if (!ok) {
    warnOnce(ctx.scene(), "model:" + n.name(),
             n.name() + ": " + (why.empty() ? "cannot be evaluated" : why) +
                 "; its input geometry passes through unchanged.");
    out = meshValue(in);
    return true;
  }
  out = meshValue(std::move(result));
  return true;
}

std::vector<uint8_t> selectedComponents(EvalContext& ctx, Node& n, const char* attr, ComponentType type,
                                        size_t count, bool* any) {
  auto comps = inComponents(ctx, n, attr);
  size_t bad = 0;
  std::vector<uint8_t> mask = componentMask(comps.get(), type, count, &bad);
  if (bad)
    warnOnce(ctx.scene(), "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) +
                 " components name faces, edges or vertices the mesh does not have; they are ignored.");
  if (any) *any = std::find(mask.begin(), mask.end(), 1) != mask.end();
  return mask;
}

std::vector<double> arrayValues(Node& n, const char* attr, size_t limit) {
  std::vector<double> out;
  const PlugPath p = plugPath(n, {{attr, -1}});
  const DenseArray* d = p.empty() ? nullptr : n.denseArray(p);
  if (!d) return out;
  const size_t cnt = std::min(d->size(), limit);
  for (size_t i = 0; i < cnt; ++i)
    if (d->exists(i)) out.push_back(d->get(i, 0));
  return out;
}

void smoothByAngle(MeshData& m, size_t firstNew, double radians) {
  if (firstNew >= m.edges.size() || m.faceEdges.size() != m.faceVerts.size() || !std::isfinite(radians)) return;
  const size_t ne = m.edges.size() - firstNew;
  std::vector<int32_t> faceA(ne, -1), faceB(ne, -1);
  for (size_t f = 0; f < m.faceCount(); ++f)
    for (int32_t k = m.faceStart(f); k < m.faceStart(f) + m.faceSize(f); ++k) {
      const int32_t e = m.faceEdges[size_t(k)];
      if (e < 0 || size_t(e) < firstNew) continue;
      int32_t& slot = faceA[size_t(e) - firstNew] < 0 ? faceA[size_t(e) - firstNew] : faceB[size_t(e) - firstNew];
      slot = int32_t(f);
    }
  const double limit = std::cos(std::clamp(radians, 0.0, 3.14159265358979323846));
  for (size_t i = 0; i < ne; ++i) {
    if (faceA[i] < 0 || faceB[i] < 0) continue;
    const Float3 a = m.faceNormal(size_t(faceA[i])), b = m.faceNormal(size_t(faceB[i]));
    const double cosine = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    m.edges[firstNew + i].smooth = cosine >= limit - 1e-9;
  }
}

int64_t clampCount(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); }

}  // namespace mse::eval
