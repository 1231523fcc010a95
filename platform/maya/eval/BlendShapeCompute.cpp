// blendShape: p' = p + envelope * bw[v] * sum_t tw_t[v] * d_t(w_t)[v], where d_t is the
// target's offset at weight w_t from its items: iti[6000] at weight 1, in-betweens at
// iti[5000 + 1000 w], an implicit zero at weight 0, linear between neighbours and past
// the last item.
#include "engine/AttrStore.h"
#include "engine/TypedData.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {
namespace {

constexpr int32_t kItemBase = 5000;
constexpr int32_t kItemLast = 6000 + 1000 * 100;  // weights up to 101

struct Item {
  double weight;
  int32_t index;
};

enum class ItemUse { Used, Unused, Failed };

class Targets {
 public:
  Targets(EvalContext& ctx, Node& n, const MeshData& base, std::vector<double>& delta)
      : m_ctx(ctx), m_n(n), m_base(base), m_delta(delta) {}

  // Adds scale times the offsets of item `item` (a PlugPath of it[g].itg[t].iti[k]).
  ItemUse addItem(const PlugPath& item, double scale) {
    const AttrDef* a = item.attr();
    const AttrDef* iptA = a->findChild("ipt");
    const AttrDef* ictA = a->findChild("ict");
    const AttrDef* igtA = a->findChild("igt");
    const size_t nv = m_base.points.size();
    if (igtA && m_ctx.scene().connections().sourceOf(PlugRef{&m_n, item.child(igtA)})) {
      // A live target mesh: its offsets from the base.
      auto target = inMesh(m_ctx, m_n, item.child(igtA));
      if (!target) return ItemUse::Failed;  // its history cannot be evaluated
      if (target->points.size() != nv) {
        warnOnce(m_ctx.scene(), "topology:" + m_n.name(),
                 m_n.name() + ": a target mesh does not match the base in point count; it is left out.");
        return ItemUse::Unused;
      }
      for (size_t v = 0; v < nv; ++v) {
        m_delta[v * 3] += scale * (double(target->points[v].x) - m_base.points[v].x);
        m_delta[v * 3 + 1] += scale * (double(target->points[v].y) - m_base.points[v].y);
        m_delta[v * 3 + 2] += scale * (double(target->points[v].z) - m_base.points[v].z);
      }
      return ItemUse::Used;
    }
    std::shared_ptr<const NumberArrayData> pts;
    if (iptA) {
      const Value pv = m_ctx.input(m_n, item.child(iptA));
      if (const DataPtr* d = std::get_if<DataPtr>(&pv)) pts = dataAs<NumberArrayData>(*d, DataKind::PointArray);
    }
    if (!pts) return ItemUse::Unused;
    std::shared_ptr<const ComponentListData> comps;
    if (ictA) {
      const Value cv = m_ctx.input(m_n, item.child(ictA));
      if (const DataPtr* d = std::get_if<DataPtr>(&cv)) comps = dataAs<ComponentListData>(*d, DataKind::ComponentList);
    }
    // The k-th stored offset belongs to the k-th vertex the component list names (all
    // vertices in order without one).
    const size_t np = pts->values.size() / 4;
    size_t k = 0, outside = 0;
    auto apply = [&](int64_t v) {
      if (v < 0 || size_t(v) >= nv) {
        ++outside;
        return;
      }
      m_delta[size_t(v) * 3] += scale * pts->values[k * 4];
      m_delta[size_t(v) * 3 + 1] += scale * pts->values[k * 4 + 1];
      m_delta[size_t(v) * 3 + 2] += scale * pts->values[k * 4 + 2];
    };
    if (comps) {
      for (const ComponentRange& r : comps->ranges) {
        if (r.type != ComponentType::Vertex) continue;
        const int64_t a0 = r.all ? 0 : std::min(r.first, r.last);
        const int64_t b0 = r.all ? int64_t(nv) - 1 : std::max(r.first, r.last);
        for (int64_t v = a0; v <= b0 && k < np; ++v, ++k) apply(v);
      }
    } else {
      for (; k < std::min(np, nv); ++k) apply(int64_t(k));
    }
    if (outside)
      warnOnce(m_ctx.scene(), "range:" + m_n.name(),
               m_n.name() + ": target offsets name vertices the mesh does not have; they are ignored.");
    return ItemUse::Used;
  }

 private:
  EvalContext& m_ctx;
  Node& m_n;
  const MeshData& m_base;
  std::vector<double>& m_delta;
};

// Per-vertex weights of a float multi, 1 where unset.
double weightAt(const DenseArray* w, size_t v) { return w && w->exists(v) ? w->get(v, 0) : 1.0; }

bool blendShape(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  const int32_t g = std::max(plug.index(), 0);
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", g}, {"ig", -1}}));
  if (!in) return false;
  const double env = inDouble(ctx, n, "en", 1);
  const PlugPath wArr = plugPath(n, {{"w", -1}});
  const PlugPath itg = plugPath(n, {{"it", g}, {"itg", -1}});
  const PlugPath bw = plugPath(n, {{"it", g}, {"bw", -1}});
  if (wArr.empty() || itg.empty()) return false;
  const AttrDef* itiA = itg.attr()->findChild("iti");
  const AttrDef* twA = itg.attr()->findChild("tw");
  if (!itiA || !twA) return false;
  const size_t nv = in->points.size();

  std::vector<double> total(nv * 3, 0.0), delta(nv * 3, 0.0);
  Targets targets(ctx, n, *in, delta);
  bool any = false;
  std::vector<Item> items;
  for (int32_t t : usedIndices(ctx.scene(), n, itg)) {
    double weight = 0;
    valueAsDouble(ctx.input(n, wArr.withIndex(t)), weight);
    if (weight == 0 || !std::isfinite(weight)) continue;
    PlugPath itemArray = itg.withIndex(t);
    itemArray.push(itiA);
    items.clear();
    for (int32_t idx : usedIndices(ctx.scene(), n, itemArray))
      if (idx > kItemBase && idx <= kItemLast) items.push_back({(idx - kItemBase) / 1000.0, idx});
    if (items.empty()) continue;
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.weight < b.weight; });
    // The items bracketing the weight; past the last one its offsets scale on.
    size_t hi = 0;
    while (hi + 1 < items.size() && items[hi].weight < weight) ++hi;
    const double wHi = items[hi].weight, wLo = hi ? items[hi - 1].weight : 0;
    std::fill(delta.begin(), delta.end(), 0.0);
    ItemUse a = ItemUse::Unused, b = ItemUse::Unused;
    if (weight > wHi) {
      a = targets.addItem(itemArray.withIndex(items[hi].index), weight / wHi);
    } else {
      const double s = (weight - wLo) / (wHi - wLo);
      a = targets.addItem(itemArray.withIndex(items[hi].index), s);
      if (hi) b = targets.addItem(itemArray.withIndex(items[hi - 1].index), 1 - s);
    }
    if (a == ItemUse::Failed || b == ItemUse::Failed) return false;
    if (a == ItemUse::Unused && b == ItemUse::Unused) continue;
    any = true;
    PlugPath twp = itg.withIndex(t);
    twp.push(twA);
    const DenseArray* tw = n.denseArray(twp);
    for (size_t v = 0; v < nv; ++v) {
      const double s = weightAt(tw, v);
      for (size_t c = 0; c < 3; ++c) total[v * 3 + c] += s * delta[v * 3 + c];
    }
  }
  if (!any || env == 0) {
    out = meshValue(in);
    return true;
  }
  const DenseArray* base = bw.empty() ? nullptr : n.denseArray(bw);
  MeshData m = *in;
  for (size_t v = 0; v < nv; ++v) {
    const double s = env * weightAt(base, v);
    m.points[v].x = float(m.points[v].x + s * total[v * 3]);
    m.points[v].y = float(m.points[v].y + s * total[v * 3 + 1]);
    m.points[v].z = float(m.points[v].z + s * total[v * 3 + 2]);
  }
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("blendShape", blendShape);
  return true;
}();

}  // namespace
}  // namespace mse::eval
