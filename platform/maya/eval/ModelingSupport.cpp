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

int64_t clampCount(int64_t v, int64_t lo, int64_t hi) { return std::clamp(v, lo, hi); }

}  // namespace mse::eval
