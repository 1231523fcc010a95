// Compute functions of the polygon primitive creators.
#include "eval/Inputs.h"
#include "geom/PolyPrimitives.h"

namespace mse::eval {
namespace {

geom::Axis axisOf(EvalContext& ctx, Node& n) {
  double a[3] = {0, 1, 0};
  inTriple(ctx, n, "ax", a);
  return geom::Axis{a[0], a[1], a[2]};
}
int sub(EvalContext& ctx, Node& n, const char* name, int def) {
  const int64_t v = inInt(ctx, n, name, def);
  return int(std::clamp<int64_t>(v, -1, geom::kMaxPrimitiveSubdivisions + 1));
}

bool cube(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  geom::CubeParams p;
  p.width = inDouble(ctx, n, "w", 1), p.height = inDouble(ctx, n, "h", 1), p.depth = inDouble(ctx, n, "d", 1);
  p.subdivisionsWidth = sub(ctx, n, "sw", 1), p.subdivisionsHeight = sub(ctx, n, "sh", 1);
  p.subdivisionsDepth = sub(ctx, n, "sd", 1);
  p.axis = axisOf(ctx, n), p.createUVs = int(inInt(ctx, n, "cuv", 3));
  out = meshValue(geom::makeCube(p));
  return true;
}
bool plane(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  geom::PlaneParams p;
  p.width = inDouble(ctx, n, "w", 1), p.height = inDouble(ctx, n, "h", 1);
  p.subdivisionsWidth = sub(ctx, n, "sw", 10), p.subdivisionsHeight = sub(ctx, n, "sh", 10);
  p.axis = axisOf(ctx, n), p.createUVs = int(inInt(ctx, n, "cuv", 1));
  out = meshValue(geom::makePlane(p));
  return true;
}
bool sphere(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  geom::SphereParams p;
  p.radius = inDouble(ctx, n, "r", 1);
  p.subdivisionsAxis = sub(ctx, n, "sa", 20), p.subdivisionsHeight = sub(ctx, n, "sh", 20);
  p.axis = axisOf(ctx, n), p.createUVs = int(inInt(ctx, n, "cuv", 2));
  out = meshValue(geom::makeSphere(p));
  return true;
}
bool cylinder(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  geom::CylinderParams p;
  p.radius = inDouble(ctx, n, "r", 1), p.height = inDouble(ctx, n, "h", 2);
  p.subdivisionsAxis = sub(ctx, n, "sa", 20), p.subdivisionsHeight = sub(ctx, n, "sh", 1);
  p.subdivisionsCaps = sub(ctx, n, "sc", 0);
  p.axis = axisOf(ctx, n), p.createUVs = int(inInt(ctx, n, "cuv", 2));
  out = meshValue(geom::makeCylinder(p));
  return true;
}
bool cone(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  geom::ConeParams p;
  p.radius = inDouble(ctx, n, "r", 1), p.height = inDouble(ctx, n, "h", 2);
  p.subdivisionsAxis = sub(ctx, n, "sa", 20), p.subdivisionsHeight = sub(ctx, n, "sh", 1);
  p.subdivisionsCaps = sub(ctx, n, "sc", 0);
  p.axis = axisOf(ctx, n), p.createUVs = int(inInt(ctx, n, "cuv", 2));
  out = meshValue(geom::makeCone(p));
  return true;
}
bool torus(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  geom::TorusParams p;
  p.radius = inDouble(ctx, n, "r", 1), p.sectionRadius = inDouble(ctx, n, "sr", 0.5);
  p.twist = inDouble(ctx, n, "tw", 0);
  p.subdivisionsAxis = sub(ctx, n, "sa", 20), p.subdivisionsHeight = sub(ctx, n, "sh", 20);
  p.axis = axisOf(ctx, n), p.createUVs = int(inInt(ctx, n, "cuv", 1));
  out = meshValue(geom::makeTorus(p));
  return true;
}

const bool kRegistered = [] {
  registerCompute("polyCube", cube);
  registerCompute("polyPlane", plane);
  registerCompute("polySphere", sphere);
  registerCompute("polyCylinder", cylinder);
  registerCompute("polyCone", cone);
  registerCompute("polyTorus", torus);
  return true;
}();

}  // namespace
}  // namespace mse::eval
