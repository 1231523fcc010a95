// skinCluster: linear blend skinning at the saved pose,
//   p' = sum_j w_j p G B_j M_j G^-1
// with G the geometry's matrix at bind time (gm), B_j the bind pre-matrix (pm[j]) and M_j
// the influence's world matrix now (ma[j]). Points go back through G^-1 because the
// shape's own transform still places the result.
#include "engine/AttrStore.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/PoseDriven.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace mse::eval {
namespace {

PlugPath path1(Node& n, const char* name) { return plugPath(n, {{name, -1}}); }

// normalizeWeights: none and interactive use the weights as stored (interactive keeps
// them normalised while they are edited); post normalises them when deforming.
constexpr int64_t kNormalizePost = 2;

class Influences {
 public:
  Influences(EvalContext& ctx, Node& skin) : m_ctx(ctx), m_skin(skin) {
    m_pm = path1(skin, "pm"), m_ma = path1(skin, "ma");
    bool ok = true;
    m_g = inMatrix(ctx, skin, "gm");
    m_gInv = m_g.inverse(&ok);
    if (!ok) {
      warnOnce(ctx.scene(), "gm:" + skin.name(),
               skin.name() + ": its geometry matrix cannot be inverted; identity used instead.");
      m_g = m_gInv = Mat4{};
    }
  }
  bool valid() const { return !m_pm.empty() && !m_ma.empty(); }

  // The skinning matrix of influence j, or null when the influence has no matrix.
  const Mat4* matrix(int32_t j) {
    auto it = m_cache.find(j);
    if (it != m_cache.end()) return it->second.present ? &it->second.m : nullptr;
    Entry& e = m_cache[j];
    Scene& scene = m_ctx.scene();
    bool haveMa = false;
    const Mat4 b = inMatrix(m_ctx, m_skin, m_pm.withIndex(j));
    Mat4 m = inMatrix(m_ctx, m_skin, m_ma.withIndex(j), &haveMa);
    const PlugRef* src = scene.connections().sourceOf(PlugRef{&m_skin, m_ma.withIndex(j)});
    std::string driven;
    const bool fromGraph = src && src->node &&
                           (src->node->type()->isDag() ? poseDrivenByGraph(scene, *src->node, &driven)
                                                       : (driven = src->node->name(), true));
    if (fromGraph) {
      // The pose of a joint driven by the graph (or a matrix from a node the evaluator
      // does not compute) is not in the file: the influence holds its bind pose.
      bool ok = true;
      m = b.inverse(&ok);
      haveMa = ok;
      warnOnce(scene, "driven:" + m_skin.name(),
               m_skin.name() + ": joints are driven by animation or constraints (" + driven +
                   "); the skin reads at its bind pose.");
    }
    if (!haveMa) {
      warnOnce(scene, "joint:" + m_skin.name() + ":" + std::to_string(j),
               m_skin.name() + ": influence " + std::to_string(j) + " has no joint matrix; its weights are left out.");
      return nullptr;
    }
    e.present = true;
    e.m = m_g * b * m * m_gInv;
    return &e.m;
  }

 private:
  struct Entry {
    bool present = false;
    Mat4 m;
  };
  EvalContext& m_ctx;
  Node& m_skin;
  PlugPath m_pm, m_ma;
  Mat4 m_g, m_gInv;
  std::unordered_map<int32_t, Entry> m_cache;
};

bool skinCluster(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  const int32_t g = std::max(plug.index(), 0);
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", g}, {"ig", -1}}));
  if (!in) return false;
  Scene& scene = ctx.scene();
  const double env = inDouble(ctx, n, "en", 1);
  const bool post = inInt(ctx, n, "nw", 1) == kNormalizePost;
  const PlugPath wl = path1(n, "wl");
  const AttrDef* wAttr = wl.empty() ? nullptr : wl.attr()->findChild("w");
  Influences inf(ctx, n);
  if (!inf.valid() || !wAttr) return false;
  if (inInt(ctx, n, "skm", 0) != 0)
    warnOnce(scene, "skm:" + n.name(), n.name() + ": dual quaternion skinning is read as linear blend skinning.");

  MeshData mesh = *in;
  size_t unnormalised = 0, unweighted = 0;
  for (size_t v = 0; v < mesh.points.size(); ++v) {
    PlugPath wp = wl.withIndex(int32_t(v));
    if (!wp.push(wAttr)) break;
    const DenseArray* w = n.denseArray(wp);
    double stored = 0, sum = 0, x = 0, y = 0, z = 0;
    const Float3 p = in->points[v];
    for (size_t j = 0; w && j < w->size(); ++j) {
      if (!w->exists(j)) continue;
      const double wj = w->get(j, 0);
      if (wj == 0 || !std::isfinite(wj)) continue;
      stored += wj;
      const Mat4* M = inf.matrix(int32_t(j));
      if (!M) continue;
      double px = p.x, py = p.y, pz = p.z;
      M->transformPoint(px, py, pz);
      x += wj * px, y += wj * py, z += wj * pz;
      sum += wj;
    }
    if (sum == 0) {
      ++unweighted;  // no usable influence: the point stays where it was
      continue;
    }
    if (std::abs(stored - 1) > 1e-3) ++unnormalised;
    // Post normalisation divides by the sum; otherwise the weight of influences without
    // a matrix goes to the others in proportion, so such points do not shrink.
    const double scale = post ? 1 / sum : stored / sum;
    x *= scale, y *= scale, z *= scale;
    mesh.points[v] = Float3{float(p.x + env * (x - p.x)), float(p.y + env * (y - p.y)), float(p.z + env * (z - p.z))};
  }
  if (unnormalised)
    warnOnce(scene, "weights:" + n.name(),
             n.name() + ": " + std::to_string(unnormalised) + " points have skin weights that do not sum to one" +
                 (post ? "; they were normalised." : "; they were used as stored."));
  if (unweighted)
    warnOnce(scene, "unweighted:" + n.name(),
             n.name() + ": " + std::to_string(unweighted) + " points have no usable skin weight and stay in place.");
  out = meshValue(std::move(mesh));
  return true;
}

const bool kRegistered = [] {
  registerCompute("skinCluster", skinCluster);
  return true;
}();

}  // namespace
}  // namespace mse::eval
