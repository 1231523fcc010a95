#include "SchemaBuild.h"

#include <string>

namespace mse::schema {

AttrDefPtr triple(const char* ln, const char* sn, DataKind k, double def, bool array) {
  std::string l(ln), s(sn);
  std::string lx = l + "X", ly = l + "Y", lz = l + "Z", sx = s + "x", sy = s + "y", sz = s + "z";
  // The parent is a numeric tuple so its value, components and dense elements behave as
  // one; a unit kind (distance, angle) stays on the children, where conversions look.
  DataKind parentKind = k;
  if (!isTuple(k)) {
    switch (scalarOf(k)) {
      case Scalar::F32: parentKind = DataKind::Float3; break;
      case Scalar::I16: parentKind = DataKind::Short3; break;
      case Scalar::I32: parentKind = DataKind::Long3; break;
      default: parentKind = DataKind::Double3; break;
    }
  }
  auto a = makeTuple(ln, sn, parentKind,
                     {{lx.c_str(), sx.c_str()}, {ly.c_str(), sy.c_str()}, {lz.c_str(), sz.c_str()}}, array);
  if (!isTuple(k))
    for (auto& c : a->children) c->kind = k;
  a->defaultValue = tuple(def, def, def);
  return a;
}

AttrDefPtr color(const char* ln, const char* sn, double r, double g, double b) {
  std::string l(ln), s(sn);
  std::string lr = l + "R", lg = l + "G", lb = l + "B", sr = s + "r", sg = s + "g", sb = s + "b";
  auto a = makeTuple(ln, sn, DataKind::Float3,
                     {{lr.c_str(), sr.c_str()}, {lg.c_str(), sg.c_str()}, {lb.c_str(), sb.c_str()}});
  a->defaultValue = tuple(r, g, b);
  a->flags |= kAttrUsedAsColor;
  return a;
}

}  // namespace mse::schema
