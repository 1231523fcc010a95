#include "eval/RigInputs.h"

#include "eval/Evaluator.h"

#include <cmath>

namespace mse::eval {

Vec3 vec3At(Node& node, const PlugPath& plug, const Vec3& def) {
  if (plug.empty()) return def;
  const Value v = drivenValue(node, plug);
  const Tuple* t = std::get_if<Tuple>(&v);
  if (!t || t->n < 3) return def;
  return {t->v[0], t->v[1], t->v[2]};
}

Vec3 vec3In(Node& node, std::string_view name, const Vec3& def) {
  return vec3At(node, plugPath(node, {{name, -1}}), def);
}

double numberAt(Node& node, const PlugPath& plug, double def) {
  if (plug.empty()) return def;
  double d = def;
  return valueAsDouble(drivenValue(node, plug), d) && std::isfinite(d) ? d : def;
}

bool childOfTriple(Scene& scene, Node& node, const PlugPath& plug, Value& out) {
  const AttrDef* a = plug.attr();
  if (!a || !a->parent || plug.depth < 2) return false;
  const PlugPath parent = plug.parentPath();
  const Value v = evaluate(scene, node, parent);
  const Tuple* t = std::get_if<Tuple>(&v);
  if (!t) return false;
  for (size_t k = 0; k < a->parent->children.size() && k < t->n; ++k)
    if (a->parent->children[k].get() == a) {
      out = t->v[k];
      return true;
    }
  return false;
}

Value tripleValue(const Vec3& v) {
  Tuple t;
  t.n = 3;
  for (int i = 0; i < 3; ++i) t.v[i] = std::isfinite(v[size_t(i)]) ? v[size_t(i)] : 0;
  return t;
}

}  // namespace mse::eval
