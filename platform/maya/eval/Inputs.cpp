#include "eval/Inputs.h"

#include "engine/TypedData.h"
#include "eval/Evaluator.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {

double inDouble(EvalContext& ctx, Node& node, std::string_view name, double fallback) {
  double d;
  return valueAsDouble(ctx.input(node, name), d) && std::isfinite(d) ? d : fallback;
}

int64_t inInt(EvalContext& ctx, Node& node, std::string_view name, int64_t fallback) {
  const Value v = ctx.input(node, name);
  int64_t i;
  if (valueAsInt(v, i)) return i;
  double d;
  return valueAsDouble(v, d) && d > -9e18 && d < 9e18 ? int64_t(d) : fallback;
}

bool inBool(EvalContext& ctx, Node& node, std::string_view name, bool fallback) {
  const Value v = ctx.input(node, name);
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  double d;
  return valueAsDouble(v, d) ? d != 0 : fallback;
}

std::string inString(EvalContext& ctx, Node& node, std::string_view name) {
  const Value v = ctx.input(node, name);
  const std::string* s = std::get_if<std::string>(&v);
  return s ? *s : std::string();
}

bool inTriple(EvalContext& ctx, Node& node, std::string_view name, double out[3]) {
  const Value v = ctx.input(node, name);
  if (const Tuple* t = std::get_if<Tuple>(&v)) {
    if (t->n < 3) return false;
    for (int i = 0; i < 3; ++i) out[i] = t->v[i];
    return true;
  }
  return false;
}

Mat4 inMatrix(EvalContext& ctx, Node& node, const PlugPath& plug, bool* present) {
  if (present) *present = false;
  if (plug.empty()) return Mat4{};
  const Value v = ctx.input(node, plug);
  if (const DataPtr* d = std::get_if<DataPtr>(&v))
    if (auto m = dataAs<MatrixData>(*d, DataKind::Matrix)) {
      if (present) *present = true;
      Mat4 r;
      r.m = m->m;
      return r;
    }
  return Mat4{};
}

Mat4 inMatrix(EvalContext& ctx, Node& node, std::string_view name, bool* present) {
  return inMatrix(ctx, node, plugPath(node, {{name, -1}}), present);
}

std::shared_ptr<const ComponentListData> inComponents(EvalContext& ctx, Node& node, std::string_view name) {
  const Value v = ctx.input(node, name);
  if (const DataPtr* d = std::get_if<DataPtr>(&v))
    return dataAs<ComponentListData>(*d, DataKind::ComponentList);
  return nullptr;
}

std::shared_ptr<const MeshData> inMesh(EvalContext& ctx, Node& node, const PlugPath& plug) {
  if (plug.empty()) return nullptr;
  return meshOf(ctx.input(node, plug));
}

// Logical indices of an array plug that are stored or connected, ascending.
std::vector<int32_t> usedIndices(Scene& scene, Node& n, const PlugPath& array) {
  std::vector<int32_t> idx = n.existingIndices(array);
  for (const Connection& c : scene.connections().connectionsUnder(PlugRef{&n, array}))
    if (c.dst.node == &n && c.dst.path.depth >= array.depth)
      idx.push_back(c.dst.path.steps[size_t(array.depth) - 1].index);
  std::sort(idx.begin(), idx.end());
  idx.erase(std::unique(idx.begin(), idx.end()), idx.end());
  idx.erase(std::remove_if(idx.begin(), idx.end(), [](int32_t i) { return i < 0; }), idx.end());
  return idx;
}

std::vector<uint8_t> componentMask(const ComponentListData* list, ComponentType type, size_t n,
                                   size_t* outOfRange) {
  std::vector<uint8_t> mask(n, 0);
  size_t bad = 0;
  if (list)
    for (const ComponentRange& r : list->ranges) {
      if (r.type != type) continue;
      if (r.all) {
        std::fill(mask.begin(), mask.end(), 1);
        continue;
      }
      const int64_t a = std::min(r.first, r.last), b = std::max(r.first, r.last);
      if (a < 0) ++bad;
      for (int64_t i = std::max<int64_t>(a, 0); i <= b; ++i) {
        if (size_t(i) >= n) {
          bad += size_t(b - i + 1);
          break;
        }
        mask[size_t(i)] = 1;
      }
    }
  if (outOfRange) *outOfRange = bad;
  return mask;
}

Value meshValue(MeshData&& mesh) { return DataPtr(std::make_shared<MeshData>(std::move(mesh))); }

Value meshValue(std::shared_ptr<const MeshData> mesh) {
  if (!mesh) return {};
  return DataPtr(std::const_pointer_cast<MeshData>(mesh));
}

}  // namespace mse::eval
