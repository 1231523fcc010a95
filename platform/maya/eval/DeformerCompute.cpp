// Compute functions of the point changes: polyTweak, the tweak deformer, skinCluster
// (linear blend skinning at the saved pose) and blendShape.
#include "engine/AttrStore.h"
#include "engine/TypedData.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace mse::eval {
namespace {

PlugPath path1(Node& n, const char* name) { return plugPath(n, {{name, -1}}); }

// The input geometry of deformer output og[g]: ip[g].ig.
std::shared_ptr<const MeshData> deformerInput(EvalContext& ctx, Node& n, const PlugPath& plug) {
  const int32_t g = std::max(plug.index(), 0);
  return inMesh(ctx, n, plugPath(n, {{"ip", g}, {"ig", -1}}));
}

void addOffsets(const DenseArray* d, std::vector<Float3>& pts, double scale) {
  if (!d || d->width() < 3) return;
  const size_t n = std::min(d->size(), pts.size());
  for (size_t i = 0; i < n; ++i) {
    if (!d->exists(i)) continue;
    pts[i].x = float(pts[i].x + scale * d->get(i, 0));
    pts[i].y = float(pts[i].y + scale * d->get(i, 1));
    pts[i].z = float(pts[i].z + scale * d->get(i, 2));
  }
}

bool polyTweak(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, path1(n, "ip"));
  if (!in) return false;
  const PlugPath tk = path1(n, "tk");
  const DenseArray* d = tk.empty() ? nullptr : n.denseArray(tk);
  if (!d || !d->size()) {
    out = meshValue(in);
    return true;
  }
  MeshData m = *in;
  addOffsets(d, m.points, 1.0);
  out = meshValue(std::move(m));
  return true;
}

bool tweak(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  auto in = deformerInput(ctx, n, plug);
  if (!in) return false;
  const int32_t g = std::max(plug.index(), 0);
  const double env = inDouble(ctx, n, "en", 1);
  const bool relative = inBool(ctx, n, "rtw", true);
  const PlugPath vl = plugPath(n, {{"vl", g}, {"vt", -1}}), pl = plugPath(n, {{"pl", g}, {"cp", -1}});
  const DenseArray* d = vl.empty() ? nullptr : n.denseArray(vl);
  if ((!d || !d->size()) && !pl.empty()) d = n.denseArray(pl);
  if (!d || !d->size() || env == 0) {
    out = meshValue(in);
    return true;
  }
  MeshData m = *in;
  if (relative) {
    addOffsets(d, m.points, env);
  } else if (d->width() >= 3) {
    const size_t cnt = std::min(d->size(), m.points.size());
    for (size_t i = 0; i < cnt; ++i) {
      if (!d->exists(i)) continue;
      Float3& p = m.points[i];
      p.x = float(p.x + env * (d->get(i, 0) - p.x));
      p.y = float(p.y + env * (d->get(i, 1) - p.y));
      p.z = float(p.z + env * (d->get(i, 2) - p.z));
    }
  }
  out = meshValue(std::move(m));
  return true;
}

// Linear blend skinning: p' = sum_j w_ij p G B_j M_j, with G the geometry matrix at bind
// time, B_j the bind pre-matrix and M_j the influence's world matrix now.
bool skinCluster(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  auto in = deformerInput(ctx, n, plug);
  if (!in) return false;
  Scene& scene = ctx.scene();
  const double env = inDouble(ctx, n, "en", 1);
  const int64_t normalize = inInt(ctx, n, "nw", 1);
  const PlugPath ma = path1(n, "ma"), pm = path1(n, "pm"), wl = path1(n, "wl");
  if (ma.empty() || pm.empty() || wl.empty()) return false;
  const Mat4 gm = inMatrix(ctx, n, "gm");

  // Influence matrices, indexed by influence number; missing ones stay absent.
  std::map<int32_t, Mat4> influence;
  auto matrixOf = [&](int32_t j) -> const Mat4* {
    auto it = influence.find(j);
    if (it != influence.end()) return &it->second;
    bool havePm = false, haveMa = false;
    const Mat4 b = inMatrix(ctx, n, pm.withIndex(j), &havePm);
    const Mat4 m = inMatrix(ctx, n, ma.withIndex(j), &haveMa);
    if (!haveMa) {
      warnOnce(scene, "joint:" + n.name() + ":" + std::to_string(j),
               n.name() + ": influence " + std::to_string(j) + " has no joint matrix; its weights are left out.");
      return nullptr;
    }
    return &influence.emplace(j, gm * b * m).first->second;
  };

  MeshData mesh = *in;
  const size_t nv = mesh.points.size();
  bool unnormalised = false;
  const AttrDef* wAttr = wl.attr() ? wl.attr()->findChild("w") : nullptr;
  for (size_t v = 0; v < nv; ++v) {
    PlugPath wp = wl.withIndex(int32_t(v));
    if (!wAttr || !wp.push(wAttr)) break;
    const DenseArray* w = n.denseArray(wp);
    if (!w || !w->size()) continue;
    double sum = 0, x = 0, y = 0, z = 0;
    const Float3 p = in->points[v];
    for (size_t j = 0; j < w->size(); ++j) {
      if (!w->exists(j)) continue;
      const double wj = w->get(j, 0);
      if (wj == 0 || !std::isfinite(wj)) continue;
      const Mat4* M = matrixOf(int32_t(j));
      if (!M) continue;
      double px = p.x, py = p.y, pz = p.z;
      M->transformPoint(px, py, pz);
      x += wj * px, y += wj * py, z += wj * pz;
      sum += wj;
    }
    if (sum == 0) continue;  // no usable influence: the point stays where it was
    if (std::abs(sum - 1) > 1e-4) {
      unnormalised = true;
      if (normalize != 0) x /= sum, y /= sum, z /= sum;
    }
    mesh.points[v] = Float3{float(p.x + env * (x - p.x)), float(p.y + env * (y - p.y)), float(p.z + env * (z - p.z))};
  }
  if (unnormalised)
    warnOnce(scene, "weights:" + n.name(),
             n.name() + ": skin weights that do not sum to one" +
                 std::string(normalize != 0 ? " were normalised." : " were used as they are."));
  out = meshValue(std::move(mesh));
  return true;
}

bool blendShape(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  auto in = deformerInput(ctx, n, plug);
  if (!in) return false;
  const int32_t g = std::max(plug.index(), 0);
  const double env = inDouble(ctx, n, "en", 1);
  const PlugPath wArr = path1(n, "w");
  const PlugPath itg = plugPath(n, {{"it", g}, {"itg", -1}});
  if (wArr.empty() || itg.empty()) return false;
  const size_t nv = in->points.size();
  std::vector<double> delta(nv * 3, 0.0);
  bool any = false;
  const AttrDef* itiAttr = itg.attr()->findChild("iti");
  const AttrDef* twAttr = itg.attr()->findChild("tw");
  for (int32_t k : n.existingIndices(itg)) {
    double weight = 0;
    valueAsDouble(ctx.input(n, wArr.withIndex(k)), weight);
    if (weight == 0 || !std::isfinite(weight) || !itiAttr) continue;
    PlugPath items = itg.withIndex(k);
    items.push(itiAttr);
    // In-between items at index 5000 + 1000 * weight, with an implicit zero at weight 0.
    struct Item { double w; int32_t index; };
    std::vector<Item> list;
    for (int32_t idx : n.existingIndices(items))
      if (idx > 5000 && idx <= 6000 + 100000) list.push_back({(idx - 5000) / 1000.0, idx});
    if (list.empty()) continue;
    std::sort(list.begin(), list.end(), [](const Item& a, const Item& b) { return a.w < b.w; });
    // Bracketing items and their blend.
    size_t hi = 0;
    while (hi + 1 < list.size() && list[hi].w < weight) ++hi;
    const double wHi = list[hi].w, wLo = hi ? list[hi - 1].w : 0;
    const double t = wHi != wLo ? (weight - wLo) / (wHi - wLo) : 1;
    auto itemDelta = [&](int32_t idx, double scale) {
      PlugPath item = items.withIndex(idx);
      const PlugPath ipt = item.child(item.attr()->findChild("ipt"));
      const PlugPath ict = item.child(item.attr()->findChild("ict"));
      const PlugPath igt = item.child(item.attr()->findChild("igt"));
      std::shared_ptr<const NumberArrayData> pts;
      const Value pv = ctx.input(n, ipt);
      if (const DataPtr* d = std::get_if<DataPtr>(&pv)) pts = dataAs<NumberArrayData>(*d, DataKind::PointArray);
      if (!pts) {
        // A connected target mesh: its offsets from the base.
        auto target = inMesh(ctx, n, igt);
        if (!target || target->points.size() != nv) return;
        for (size_t v = 0; v < nv; ++v) {
          delta[v * 3] += scale * (double(target->points[v].x) - in->points[v].x);
          delta[v * 3 + 1] += scale * (double(target->points[v].y) - in->points[v].y);
          delta[v * 3 + 2] += scale * (double(target->points[v].z) - in->points[v].z);
        }
        any = true;
        return;
      }
      std::vector<int32_t> verts;
      const Value cv = ctx.input(n, ict);
      std::shared_ptr<const ComponentListData> comps;
      if (const DataPtr* d = std::get_if<DataPtr>(&cv)) comps = dataAs<ComponentListData>(*d, DataKind::ComponentList);
      const size_t np = pts->values.size() / 4;
      if (comps) {
        for (const ComponentRange& r : comps->ranges) {
          if (r.type != ComponentType::Vertex) continue;
          const int64_t a = r.all ? 0 : std::min(r.first, r.last), b = r.all ? int64_t(nv) - 1 : std::max(r.first, r.last);
          for (int64_t v = a; v <= b && verts.size() < np; ++v) verts.push_back(int32_t(v));
        }
      } else {
        for (size_t v = 0; v < std::min(np, nv); ++v) verts.push_back(int32_t(v));
      }
      for (size_t i = 0; i < verts.size() && i < np; ++i) {
        const int32_t v = verts[i];
        if (v < 0 || size_t(v) >= nv) continue;
        delta[size_t(v) * 3] += scale * pts->values[i * 4];
        delta[size_t(v) * 3 + 1] += scale * pts->values[i * 4 + 1];
        delta[size_t(v) * 3 + 2] += scale * pts->values[i * 4 + 2];
      }
      any = true;
    };
    // Per-vertex target weights scale this target's offsets.
    const DenseArray* tw = nullptr;
    if (twAttr) {
      PlugPath twp = itg.withIndex(k);
      twp.push(twAttr);
      tw = n.denseArray(twp);
    }
    std::vector<double> saved;
    if (tw && tw->size()) saved = delta, std::fill(delta.begin(), delta.end(), 0.0);
    if (weight > wHi && hi + 1 == list.size()) {
      itemDelta(list[hi].index, weight / wHi);  // past the last item: scale it
    } else {
      itemDelta(list[hi].index, t);
      if (hi) itemDelta(list[hi - 1].index, 1 - t);
    }
    if (!saved.empty()) {
      for (size_t v = 0; v < nv; ++v) {
        const double s = tw->exists(v) ? tw->get(v, 0) : 1.0;
        for (int c = 0; c < 3; ++c) saved[v * 3 + size_t(c)] += delta[v * 3 + size_t(c)] * s;
      }
      delta.swap(saved);
    }
  }
  if (!any || env == 0) {
    out = meshValue(in);
    return true;
  }
  MeshData m = *in;
  for (size_t v = 0; v < nv; ++v) {
    m.points[v].x = float(m.points[v].x + env * delta[v * 3]);
    m.points[v].y = float(m.points[v].y + env * delta[v * 3 + 1]);
    m.points[v].z = float(m.points[v].z + env * delta[v * 3 + 2]);
  }
  out = meshValue(std::move(m));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyTweak", polyTweak);
  registerCompute("tweak", tweak);
  registerCompute("skinCluster", skinCluster);
  registerCompute("blendShape", blendShape);
  return true;
}();

}  // namespace
}  // namespace mse::eval
