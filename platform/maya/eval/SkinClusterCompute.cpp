// skinCluster at the saved pose with the influence transforms
//   T_j = G B_j M_j G^-1
// G the geometry's matrix at bind time (gm), B_j the bind pre-matrix (pm[j]) and M_j the
// influence's world matrix now (ma[j]); points go back through G^-1 because the shape's
// own transform still places the result. skinningMethod 0 blends the T_j linearly
// (p' = sum_j w_j p T_j), 1 blends their rigid parts as dual quaternions (the rest of each
// T_j linearly, before them), 2 mixes the two by the per-point blendWeights.
#include "engine/AttrStore.h"
#include "eval/DualQuaternion.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/PoseDriven.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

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

  struct Entry {
    bool present = false;
    Mat4 m;
    DualQuat dq;
    double nonRigid[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  };

  // The transform of influence j, or null when the influence has no matrix.
  const Entry* matrix(int32_t j) {
    auto it = m_cache.find(j);
    if (it != m_cache.end()) return it->second.present ? &it->second : nullptr;
    Entry& e = m_cache[j];
    Scene& scene = m_ctx.scene();
    bool haveMa = false;
    const Mat4 b = inMatrix(m_ctx, m_skin, m_pm.withIndex(j));
    Mat4 m = inMatrix(m_ctx, m_skin, m_ma.withIndex(j), &haveMa);
    const PlugRef* src = scene.connections().sourceOf(PlugRef{&m_skin, m_ma.withIndex(j)});
    std::string driverType, driver;
    const bool unknownPose =
        src && src->node &&
        (src->node->type()->isDag() ? poseDrivenByGraph(scene, *src->node, &driverType, &driver, &m_clean)
                                    : !evaluableSource(*src->node, src->path) &&
                                          (driverType = src->node->typeName(), driver = src->node->name(), true));
    // Scenes in other linear units hold mesh points in the file's unit but joint
    // matrices in centimetres: a pose from the graph would mix the two.
    const bool otherUnits = scene.linearUnit != "centimeter" && scene.linearUnit != "cm";
    const bool fromGraph = src && src->node && src->node->type()->isDag() && otherUnits &&
                           !unknownPose && poseDrivenByChannels(scene, *src->node);
    if (unknownPose || fromGraph) {
      // The pose a node the evaluator does not compute gives is not in the file: the
      // influence holds its bind pose.
      bool ok = true;
      m = b.inverse(&ok);
      haveMa = ok;
      if (unknownPose)
        warnOnce(scene, "driven:" + m_skin.name(),
                 m_skin.name() + ": joints are driven by " + driverType + " nodes (" + driver +
                     "), which are not evaluated; the skin reads at its bind pose.");
      else
        warnOnce(scene, "units:" + m_skin.name(),
                 m_skin.name() + ": the scene's linear unit is " + scene.linearUnit +
                     ", in which its points are read while joints are in centimetres; the skin reads at its bind pose.");
    }
    if (!haveMa) {
      warnOnce(scene, "joint:" + m_skin.name(),
               m_skin.name() + ": influence " + std::to_string(j) +
                   " has no joint matrix (reported for the first such influence); the weights of these are left out.");
      return nullptr;
    }
    const Mat4 t = m_g * b * m * m_gInv;
    for (double c : t.m)
      if (!std::isfinite(c)) {
        warnOnce(scene, "nonfinite:" + m_skin.name(),
                 m_skin.name() + ": influence " + std::to_string(j) +
                     " has a matrix that is not finite; its weights are left out.");
        return nullptr;
      }
    e.present = true;
    e.m = t;
    e.dq = DualQuat::fromMatrix(e.m, e.nonRigid);
    return &e;
  }

 private:
  EvalContext& m_ctx;
  Node& m_skin;
  PlugPath m_pm, m_ma;
  Mat4 m_g, m_gInv;
  std::unordered_map<int32_t, Entry> m_cache;
  std::unordered_set<const Node*> m_clean;  // rig nodes without drivers that are not evaluated
};

constexpr int64_t kLinear = 0, kDualQuaternion = 1, kWeightBlended = 2;

bool skinCluster(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  const int32_t g = std::max(plug.index(), 0);
  auto in = inMesh(ctx, n, plugPath(n, {{"ip", g}, {"ig", -1}}));
  if (!in) return false;
  Scene& scene = ctx.scene();
  const double env = inDouble(ctx, n, "en", 1);
  const bool post = inInt(ctx, n, "nw", 1) == kNormalizePost;
  int64_t method = inInt(ctx, n, "skm", kLinear);
  if (method < kLinear || method > kWeightBlended) method = kLinear;
  const PlugPath wl = path1(n, "wl"), bwPath = path1(n, "bw");
  const AttrDef* wAttr = wl.empty() ? nullptr : wl.attr()->findChild("w");
  const DenseArray* blend = method == kWeightBlended && !bwPath.empty() ? n.denseArray(bwPath) : nullptr;
  Influences inf(ctx, n);
  if (!inf.valid() || !wAttr) return false;

  MeshData mesh = *in;
  size_t unnormalised = 0, unweighted = 0;
  for (size_t v = 0; v < mesh.points.size(); ++v) {
    PlugPath wp = wl.withIndex(int32_t(v));
    if (!wp.push(wAttr)) break;
    const DenseArray* w = n.denseArray(wp);
    double stored = 0, sum = 0, x = 0, y = 0, z = 0, heaviest = 0;
    const Influences::Entry* pivot = nullptr;
    const Float3 p = in->points[v];
    for (size_t j = 0; w && j < w->size(); ++j) {
      if (!w->exists(j)) continue;
      const double wj = w->get(j, 0);
      if (wj == 0 || !std::isfinite(wj)) continue;
      stored += wj;
      const Influences::Entry* e = inf.matrix(int32_t(j));
      if (!e) continue;
      double px = p.x, py = p.y, pz = p.z;
      e->m.transformPoint(px, py, pz);
      x += wj * px, y += wj * py, z += wj * pz;
      sum += wj;
      if (!pivot || wj > heaviest) pivot = e, heaviest = wj;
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
    const double dqShare = method == kDualQuaternion ? 1.0
                           : method == kWeightBlended && blend && blend->exists(v) ? std::clamp(blend->get(v, 0), 0.0, 1.0)
                                                                                  : 0.0;
    if (dqShare > 0) {
      DualQuat b;
      b.real = {0, 0, 0, 0};
      double s[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
      for (size_t j = 0; j < w->size(); ++j) {
        if (!w->exists(j)) continue;
        const double wj = w->get(j, 0);
        if (wj == 0 || !std::isfinite(wj)) continue;
        const Influences::Entry* e = inf.matrix(int32_t(j));
        if (!e) continue;
        b.accumulate(e->dq, wj, pivot->dq);
        for (int k = 0; k < 9; ++k) s[k] += wj / sum * e->nonRigid[k];
      }
      if (b.normalize()) {
        double qx = p.x * s[0] + p.y * s[3] + p.z * s[6];
        double qy = p.x * s[1] + p.y * s[4] + p.z * s[7];
        double qz = p.x * s[2] + p.y * s[5] + p.z * s[8];
        b.transformPoint(qx, qy, qz);
        x += dqShare * (qx - x), y += dqShare * (qy - y), z += dqShare * (qz - z);
      }
    }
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
