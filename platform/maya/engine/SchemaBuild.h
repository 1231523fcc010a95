#pragma once
// Small builders for the schema tables.
#include "AttrDef.h"
#include "NodeType.h"

#include <maya/MFn.h>

namespace mse::schema {

inline NodeType* type(const char* name, const char* parent, int api, bool abstract = false) {
  return TypeRegistry::instance().declare(name, parent, api, abstract);
}

inline void add(NodeType* t, std::initializer_list<AttrDefPtr> attrs) {
  for (const auto& a : attrs) TypeRegistry::instance().addAttr(t, a);
}

inline AttrDefPtr withDefault(AttrDefPtr a, Value v) {
  a->defaultValue = std::move(v);
  return a;
}

inline AttrDefPtr boolean(const char* ln, const char* sn, bool def = false) {
  return withDefault(makeAttr(ln, sn, DataKind::Bool), def);
}
inline AttrDefPtr integer(const char* ln, const char* sn, int64_t def = 0, DataKind k = DataKind::Long) {
  return withDefault(makeAttr(ln, sn, k), def);
}
inline AttrDefPtr enumeration(const char* ln, const char* sn, int64_t def = 0) {
  return withDefault(makeAttr(ln, sn, DataKind::Enum), def);
}
inline AttrDefPtr real(const char* ln, const char* sn, double def = 0, DataKind k = DataKind::Double) {
  return withDefault(makeAttr(ln, sn, k), def);
}
inline AttrDefPtr floating(const char* ln, const char* sn, double def = 0) {
  return withDefault(makeAttr(ln, sn, DataKind::Float), def);
}
inline AttrDefPtr text(const char* ln, const char* sn, const char* def = "") {
  return withDefault(makeAttr(ln, sn, DataKind::String), std::string(def));
}
inline AttrDefPtr message(const char* ln, const char* sn, bool array = false) {
  return makeAttr(ln, sn, DataKind::Message, array);
}
inline AttrDefPtr data(const char* ln, const char* sn, DataKind k, bool array = false,
                       uint32_t flags = kAttrDefault) {
  return makeAttr(ln, sn, k, array, flags);
}
inline AttrDefPtr output(AttrDefPtr a) {
  a->flags = (a->flags | kAttrComputed) & ~(uint32_t)kAttrStorable;
  for (auto& c : a->children) c->flags = (c->flags | kAttrComputed) & ~(uint32_t)kAttrStorable;
  return a;
}
inline Tuple tuple(double a, double b, double c = 0, double d = 0, int n = 3) {
  Tuple t;
  t.v[0] = a; t.v[1] = b; t.v[2] = c; t.v[3] = d;
  t.n = (uint8_t)n;
  return t;
}
// xyz triple of doubles named <ln>X.. / <sn>x.. ("translate" -> translateX, tx).
AttrDefPtr triple(const char* ln, const char* sn, DataKind k, double def = 0, bool array = false);
// RGB colour (float3 with R G B children).
AttrDefPtr color(const char* ln, const char* sn, double r = 0, double g = 0, double b = 0);

}  // namespace mse::schema
