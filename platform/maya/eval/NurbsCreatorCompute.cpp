// makeNurbSphere, makeNurbCylinder, makeNurbCone, makeNurbTorus, makeNurbPlane and
// makeNurbCube: their output surfaces from the attributes files set (the tolerance
// mode is not used: sections and spans are taken as given).
#include "engine/NurbsData.h"
#include "engine/SchemaBuild.h"
#include "engine/Schemas.h"
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/NurbsHistory.h"
#include "geom/NurbsCreators.h"

#include <cmath>

namespace mse {
using namespace schema;

namespace {

void declareCreators() {
  NodeType* prim = type("primitive", "node", MFn::kDependencyNode, true);
  add(prim, {withDefault(triple("axis", "ax", DataKind::Double), tuple(0, 1, 0)),
             triple("pivot", "p", DataKind::DoubleLinear), output(data("outputSurface", "os", DataKind::NurbsSurface))});
  auto revolved = [](const char* name, double spans, double heightRatio) {
    NodeType* t = type(name, "primitive", MFn::kDependencyNode);
    add(t, {real("radius", "r", 1, DataKind::DoubleLinear), real("startSweep", "ssw", 0, DataKind::DoubleAngle),
            real("endSweep", "esw", 6.283185307179586, DataKind::DoubleAngle), enumeration("degree", "d", 3),
            integer("sections", "s", 8), integer("spans", "nsp", int64_t(spans)), real("heightRatio", "hr", heightRatio),
            boolean("useTolerance", "ut"), real("tolerance", "tol", 0.01, DataKind::DoubleLinear)});
    return t;
  };
  revolved("makeNurbSphere", 4, 2);
  revolved("makeNurbCylinder", 1, 2);
  revolved("makeNurbCone", 1, 2);
  NodeType* torus = revolved("makeNurbTorus", 4, 0.5);
  add(torus, {real("minorSweep", "msw", 6.283185307179586, DataKind::DoubleAngle)});
  NodeType* plane = type("makeNurbPlane", "primitive", MFn::kDependencyNode);
  add(plane, {real("width", "w", 1, DataKind::DoubleLinear), real("lengthRatio", "lr", 1), enumeration("degree", "d", 3),
              integer("patchesU", "u", 1), integer("patchesV", "v", 1)});
  NodeType* cube = type("makeNurbCube", "makeNurbPlane", MFn::kDependencyNode);
  add(cube, {real("heightRatio", "hr", 1)});
  for (const char* sn : {"os1", "os2", "os3", "os4", "os5"}) {
    const std::string ln = std::string("outputSurface") + sn[2];
    add(cube, {output(data(ln.c_str(), sn, DataKind::NurbsSurface))});
  }
}

const bool kSchemas = (addSchemaHook(&declareCreators), true);

using eval::inDouble;
using eval::inInt;

std::array<double, 3> vec(EvalContext& ctx, Node& n, const char* name, std::array<double, 3> def) {
  double v[3] = {def[0], def[1], def[2]};
  eval::inTriple(ctx, n, name, v);
  return {v[0], v[1], v[2]};
}

int count(EvalContext& ctx, Node& n, const char* name, int64_t def) {
  const int64_t v = inInt(ctx, n, name, def);
  return int(std::clamp<int64_t>(v, -1, 1 << 24));
}

bool finish(EvalContext& ctx, Node& n, bool ok, const std::string& why, NurbsSurfaceData& s, Value& out) {
  if (!ok) {
    eval::warnOnce(ctx.scene(), "creator:" + n.name(), n.name() + ": " + why + "; it gives no surface.");
    return false;
  }
  out = DataPtr(std::make_shared<NurbsSurfaceData>(std::move(s)));
  return true;
}

geom::RevolveParams revolveParams(EvalContext& ctx, Node& n, int spansDefault) {
  geom::RevolveParams p;
  p.axis = vec(ctx, n, "ax", {0, 1, 0});
  p.pivot = vec(ctx, n, "p", {0, 0, 0});
  p.startSweep = inDouble(ctx, n, "ssw", 0);
  p.endSweep = inDouble(ctx, n, "esw", 6.283185307179586);
  p.degree = count(ctx, n, "d", 3);
  p.sections = count(ctx, n, "s", 8);
  p.spans = count(ctx, n, "nsp", spansDefault);
  return p;
}

bool revolvedCreator(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  const std::string& t = n.typeName();
  const bool sphere = t == "makeNurbSphere", torus = t == "makeNurbTorus";
  const geom::RevolveParams p = revolveParams(ctx, n, sphere || torus ? 4 : 1);
  const double r = inDouble(ctx, n, "r", 1), hr = inDouble(ctx, n, "hr", torus ? 0.5 : 2);
  NurbsSurfaceData s;
  std::string why;
  bool ok = false;
  if (sphere) ok = geom::makeSphere(p, r, s, why);
  else if (torus) ok = geom::makeTorus(p, r, r * hr, inDouble(ctx, n, "msw", 6.283185307179586), s, why);
  else if (t == "makeNurbCone") ok = geom::makeCone(p, r, r * hr, s, why);
  else ok = geom::makeCylinder(p, r, r * hr, s, why);
  return finish(ctx, n, ok, why, s, out);
}

bool planeCreator(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  const double w = inDouble(ctx, n, "w", 1), lr = inDouble(ctx, n, "lr", 1);
  const auto ax = vec(ctx, n, "ax", {0, 1, 0}), pv = vec(ctx, n, "p", {0, 0, 0});
  const int d = count(ctx, n, "d", 3), u = count(ctx, n, "u", 1), v = count(ctx, n, "v", 1);
  NurbsSurfaceData s;
  std::string why;
  bool ok;
  if (n.typeName() == "makeNurbCube") {
    const std::string& sn = plug.attr()->shortName;
    const int side = sn.size() == 3 ? sn[2] - '0' : 0;
    ok = geom::makeCubeSide(side, ax, pv, w, w * lr, w * inDouble(ctx, n, "hr", 1), d, u, v, s, why);
  } else {
    ok = geom::makePlane(ax, pv, w, w * lr, d, u, v, s, why);
  }
  return finish(ctx, n, ok, why, s, out);
}

const bool kRegistered = [] {
  for (const char* t : {"makeNurbSphere", "makeNurbCylinder", "makeNurbCone", "makeNurbTorus"})
    registerCompute(t, revolvedCreator);
  registerCompute("makeNurbPlane", planeCreator);
  registerCompute("makeNurbCube", planeCreator);
  return true;
}();

}  // namespace

namespace eval {

bool transformSurface(EvalContext&, Node&, const Value& input, const Mat4& m, Value& out) {
  const DataPtr* d = std::get_if<DataPtr>(&input);
  auto s = d ? dataAs<NurbsSurfaceData>(*d, DataKind::NurbsSurface) : nullptr;
  if (!s) return false;
  auto r = std::make_shared<NurbsSurfaceData>(*s);
  for (size_t i = 0; i + 4 <= r->cvs.size(); i += 4) m.transformPoint(r->cvs[i], r->cvs[i + 1], r->cvs[i + 2]);
  out = DataPtr(r);
  return true;
}

}  // namespace eval
}  // namespace mse
