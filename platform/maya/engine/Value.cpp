#include "Value.h"

#include "TypedData.h"

namespace mse {

bool Tuple::operator==(const Tuple& o) const {
  if (n != o.n) return false;
  for (int i = 0; i < n; ++i)
    if (v[i] != o.v[i]) return false;
  return true;
}

bool valueIsEmpty(const Value& v) { return std::holds_alternative<std::monostate>(v); }

bool valueAsDouble(const Value& v, double& out) {
  if (auto b = std::get_if<bool>(&v)) { out = *b ? 1 : 0; return true; }
  if (auto i = std::get_if<int64_t>(&v)) { out = (double)*i; return true; }
  if (auto d = std::get_if<double>(&v)) { out = *d; return true; }
  if (auto t = std::get_if<Tuple>(&v)) {
    if (t->n >= 1) { out = t->v[0]; return true; }
  }
  return false;
}

bool valueAsInt(const Value& v, int64_t& out) {
  if (auto b = std::get_if<bool>(&v)) { out = *b ? 1 : 0; return true; }
  if (auto i = std::get_if<int64_t>(&v)) { out = *i; return true; }
  if (auto d = std::get_if<double>(&v)) {
    double x = *d;
    if (!(x == x) || x > 9.2e18 || x < -9.2e18) return false;
    out = (int64_t)(x < 0 ? x - 0.5 : x + 0.5);
    return true;
  }
  return false;
}

bool valuesEqual(const Value& a, const Value& b) {
  if (a.index() != b.index()) {
    double x, y;
    if (valueAsDouble(a, x) && valueAsDouble(b, y) && !std::holds_alternative<Tuple>(a) &&
        !std::holds_alternative<Tuple>(b))
      return x == y;
    return false;
  }
  if (auto pa = std::get_if<DataPtr>(&a)) {
    const DataPtr& pb = std::get<DataPtr>(b);
    if (!*pa || !pb) return !*pa && !pb;
    return (*pa)->kind == pb->kind && (*pa)->equals(*pb);
  }
  return a == b;
}

}  // namespace mse
