#include "MbDenseFill.h"

#include "ByteCursor.h"
#include "IffTag.h"

#include "engine/AttrPathParse.h"
#include "engine/AttrStore.h"
#include "engine/Node.h"

#include <cmath>

namespace mse::mb {

namespace {

struct Layout {
  int width;
  int bytes;  // per component: 4 float, 8 double
};

bool layoutOf(uint32_t t, Layout& l) {
  switch (t) {
    case tag("DBLE"): l = {1, 8}; return true;
    case tag("DBL2"): l = {2, 8}; return true;
    case tag("DBL3"): l = {3, 8}; return true;
    case tag("FLT2"): l = {2, 4}; return true;
    case tag("FLT3"): l = {3, 4}; return true;
    default: return false;
  }
}

}  // namespace

DenseFill fillDenseChunk(Node& node, const MbAttrChunk& a, uint64_t limit) {
  constexpr DenseFill no = DenseFill::NotDense;
  Layout l;
  if (a.hasCount || !layoutOf(a.tag, l)) return no;
  ParsedAttrPath p;
  if (!parseAttrPath(node, a.path, p, nullptr) || p.rangeAll) return no;
  int64_t first = p.rangeFirst, last = p.rangeLast;
  PlugPath array = p.path;
  if (first < 0) {
    if (!array.isElement()) return no;
    first = last = array.index();
    array = array.withIndex(-1);
  }
  if (!array.isArray() || !usesDenseStorage(*array.attr())) return no;
  const uint64_t count = uint64_t(last - first + 1);
  if (last < first || a.data.size() != count * uint64_t(l.width) * uint64_t(l.bytes)) return no;
  if (uint64_t(last) >= limit || uint64_t(last) >= DenseArray::kMaxElements) return DenseFill::TooFar;
  DenseArray* d = node.denseArray(array, true);
  if (!d || d->width() != l.width) return no;
  if (size_t(last) >= d->size() && !d->touch(size_t(last))) return DenseFill::TooFar;
  ByteCursor c(a.data);
  for (uint64_t e = 0; e < count; ++e) {
    const size_t i = size_t(first) + size_t(e);
    d->touch(i);
    for (int k = 0; k < l.width; ++k) {
      double v = l.bytes == 8 ? c.f64() : double(c.f32());
      d->set(i, k, std::isfinite(v) ? v : 0.0);
    }
  }
  node.touched(array.steps[0].attr);
  return DenseFill::Stored;
}

bool setStringChunk(Node& node, const MbAttrChunk& a) {
  if (a.tag != tag("STR ") || a.hasCount) return false;
  ParsedAttrPath p;
  if (!parseAttrPath(node, a.path, p, nullptr) || p.rangeFirst >= 0 || p.rangeAll) return false;
  const AttrDef* leaf = p.path.attr();
  if (!leaf || leaf->kind != DataKind::String || p.path.isArray() || leaf->has(kAttrDynamic)) return false;
  return node.setValue(p.path, Value(std::string(a.data.substr(0, a.data.find('\0')))));
}

}  // namespace mse::mb
