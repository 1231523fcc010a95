// Transform channels in the evaluated scene. A channel whose source the evaluator cannot
// compute (expressions, character solvers, plug-in nodes, utility nodes without a
// compute) keeps its stored value: the file holds it as it was when saved.
#include "engine/Evaluate.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "eval/Evaluator.h"
#include "eval/IkSolvers.h"
#include "eval/PoseDriven.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mse {

namespace {

// The first node feeding src the evaluator cannot compute: along plugs that pass a
// connected value on (a constraint's weight attribute fed by a utility node), then
// through the DG nodes upstream, up to a small bound. DAG nodes' own channels end the
// walk (they are checked when they are read). `keep` becomes the plug whose stored
// value stands in: the last one on that chain before the node found.
const Node* unevaluableUpstream(const Scene& scene, const PlugRef& src, PlugRef& keep) {
  PlugRef cur = src;
  for (int i = 0; i < 64; ++i) {
    if (!eval::evaluableSource(*cur.node, cur.path)) return cur.node;
    const PlugRef* up = scene.connections().sourceOf(cur);
    if (!up || !up->node) break;
    keep = cur;
    cur = *up;
  }
  if (cur.node->type()->isDag()) return nullptr;
  std::vector<const Node*> queue{cur.node};
  for (size_t qi = 0; qi < queue.size() && queue.size() < 64; ++qi)
    for (const Connection& c : scene.connections().connectionsOf(queue[qi])) {
      if (c.dst.node != queue[qi] || !c.src.node) continue;
      if (!eval::evaluableSource(*c.src.node, c.src.path)) return c.src.node;
      if (!c.src.node->type()->isDag() && std::find(queue.begin(), queue.end(), c.src.node) == queue.end())
        queue.push_back(c.src.node);
    }
  return nullptr;
}

// The evaluated value of one connected plug, or empty when it is not to be used.
Value pulled(Scene& scene, Node& n, const PlugPath& p, const PlugRef& src) {
  if (!src.node || !src.node->alive()) return {};
  PlugRef keep{&n, p};
  if (const Node* bad = unevaluableUpstream(scene, src, keep)) {
    eval::warnOnce(scene, "driver:" + bad->typeName(),
                   "Cannot evaluate " + bad->typeName() + " nodes (" + bad->name() +
                       "): the channels they drive keep their stored values.");
    return keep.node->getValue(keep.path);
  }
  return evaluate(scene, n, p);
}

// v in the shape of the stored value (a double into a bool or enum channel ...); the
// stored value when v is empty or not finite.
Value conform(const Value& stored, const Value& v) {
  double d = 0;
  if (const Tuple* t = std::get_if<Tuple>(&v)) {
    for (int i = 0; i < t->n; ++i)
      if (!std::isfinite(t->v[i])) return stored;
    return std::holds_alternative<Tuple>(stored) ? v : stored;
  }
  if (!valueAsDouble(v, d) || !std::isfinite(d)) return stored;
  if (std::holds_alternative<bool>(stored)) return d != 0;
  if (std::holds_alternative<int64_t>(stored)) return d > -9e18 && d < 9e18 ? int64_t(std::llround(d)) : stored;
  if (std::holds_alternative<double>(stored) || std::holds_alternative<std::monostate>(stored)) return d;
  return stored;
}

}  // namespace

Value drivenValue(const Node& cnode, const PlugPath& p) {
  Node& n = const_cast<Node&>(cnode);
  Value stored = n.getValue(p);
  Scene* scene = n.scene();
  if (!scene || p.empty()) return stored;
  const ConnectionGraph& g = scene->connections();
  if (const PlugRef* src = g.sourceOf(PlugRef{&n, p})) return conform(stored, pulled(*scene, n, p, *src));
  const AttrDef* a = p.attr();
  Tuple* t = std::get_if<Tuple>(&stored);
  if (!a || !t) return stored;
  if (p.depth == 1 && a->shortName == "r" && n.type()->isA("joint")) {
    eval::Vec3 r;
    if (eval::ikSolvedRotation(*scene, n, r)) {
      for (int i = 0; i < 3 && i < t->n; ++i) t->v[i] = r[size_t(i)];
      return stored;
    }
  }
  for (size_t k = 0; k < a->children.size() && k < t->n; ++k) {
    const PlugPath c = p.child(a->children[k].get());
    const PlugRef* src = g.sourceOf(PlugRef{&n, c});
    if (!src) continue;
    double d = 0;
    if (valueAsDouble(pulled(*scene, n, c, *src), d) && std::isfinite(d)) t->v[k] = d;
  }
  return stored;
}

}  // namespace mse
