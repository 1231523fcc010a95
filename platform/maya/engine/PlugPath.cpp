#include "PlugPath.h"

namespace mse {

bool PlugPath::fullyIndexed() const {
  for (int i = 0; i + 1 < depth; ++i)
    if (steps[i].attr->array && steps[i].index < 0) return false;
  return true;
}

bool PlugPath::push(const AttrDef* a, int32_t idx) {
  if (depth >= kMaxDepth || !a) return false;
  steps[depth++] = {a, idx};
  return true;
}

PlugPath PlugPath::parentPath() const {
  PlugPath p = *this;
  if (!p.depth) return p;
  if (p.isElement()) {
    p.steps[p.depth - 1].index = -1;
  } else {
    --p.depth;
    p.steps[p.depth] = {};
  }
  return p;
}

PlugPath PlugPath::withIndex(int32_t idx) const {
  PlugPath p = *this;
  if (p.depth) p.steps[p.depth - 1].index = idx;
  return p;
}

PlugPath PlugPath::child(const AttrDef* c) const {
  PlugPath p = *this;
  p.push(c, -1);
  return p;
}

bool PlugPath::operator==(const PlugPath& o) const {
  if (depth != o.depth) return false;
  for (int i = 0; i < depth; ++i)
    if (!(steps[i] == o.steps[i])) return false;
  return true;
}

bool PlugPath::startsWith(const PlugPath& o) const {
  if (o.depth > depth || o.depth == 0) return false;
  for (int i = 0; i + 1 < o.depth; ++i)
    if (!(steps[i] == o.steps[i])) return false;
  const PlugStep& a = steps[o.depth - 1];
  const PlugStep& b = o.steps[o.depth - 1];
  if (a.attr != b.attr) return false;
  // o = array plug: any element below it counts.
  return b.index < 0 || a.index == b.index;
}

std::string PlugPath::text(bool longNames) const {
  std::string s;
  for (int i = 0; i < depth; ++i) {
    if (i) s += '.';
    s += longNames ? steps[i].attr->longName : steps[i].attr->shortName;
    if (steps[i].index >= 0) {
      s += '[';
      s += std::to_string(steps[i].index);
      s += ']';
    }
  }
  return s;
}

size_t PlugPath::hash() const {
  size_t h = depth;
  for (int i = 0; i < depth; ++i) {
    h = h * 1000003u ^ std::hash<const void*>()(steps[i].attr);
    h = h * 1000003u ^ (size_t)(uint32_t)steps[i].index;
  }
  return h;
}

}  // namespace mse
