// Transform channels in the evaluated scene. A channel whose source the evaluator cannot
// compute (expressions, character solvers, plug-in nodes, utility nodes without a
// compute) keeps its stored value: the file holds it as it was when saved.
#include "engine/Evaluate.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "eval/Evaluator.h"
#include "eval/IkSolvers.h"
#include "eval/PoseDriven.h"

#include <cmath>

namespace mse {

namespace {

// The evaluated value of one connected plug, or empty when it is not to be used.
Value pulled(Scene& scene, Node& n, const PlugPath& p, const PlugRef& src) {
  if (!src.node || !src.node->alive()) return {};
  if (!eval::evaluableSource(*src.node, src.path)) {
    eval::warnOnce(scene, "driver:" + src.node->typeName(),
                   "Cannot evaluate " + src.node->typeName() + " nodes (" + src.node->name() +
                       "): the channels they drive keep their stored values.");
    return {};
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
