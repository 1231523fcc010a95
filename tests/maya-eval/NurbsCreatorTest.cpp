// NURBS creators: hand-computed CVs, knots and forms, surfaces that meet the exact shape
// at every knot, the creators feeding a nurbsSurface (through transformGeometry) so that
// it tessellates like a stored one, and counts past the budget.
#include "EvalFixture.h"

#include "engine/Evaluate.h"
#include "engine/NurbsData.h"
#include "eval/Evaluator.h"
#include "geom/NurbsCreators.h"
#include "geom/NurbsEval.h"
#include "geom/NurbsTessellate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace evaltest;
using mse::NurbsSurfaceData;

namespace {

std::array<double, 3> cv(const NurbsSurfaceData& s, int u, int v) {
  const size_t i = (size_t(u) * size_t(s.cvsV) + size_t(v)) * 4;
  return {s.cvs[i], s.cvs[i + 1], s.cvs[i + 2]};
}

void expectNear(const std::array<double, 3>& got, const std::array<double, 3>& want, double tol = 1e-9) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[size_t(i)], want[size_t(i)], tol) << "component " << i;
}

// Every surface point at a pair of knots passes `on` (distance from the exact shape).
void expectOnShapeAtKnots(const NurbsSurfaceData& s, const std::function<double(const double*)>& off) {
  std::string why;
  ASSERT_TRUE(mse::geom::checkNurbsSurface(s, why)) << why;
  const auto du = mse::geom::makeDirection(s.degreeU, s.cvsU, s.knotsU);
  const auto dv = mse::geom::makeDirection(s.degreeV, s.cvsV, s.knotsV);
  for (double u : du.spanBreaks)
    for (double v : dv.spanBreaks) {
      double p[3];
      mse::geom::evaluateSurface(s, du, dv, u, v, p);
      EXPECT_NEAR(off(p), 0, 1e-9) << "at u " << u << ", v " << v;
    }
}

TEST(NurbsCreators, SphereLayout) {
  // Cubic, 8 sections, 4 spans: 7 CVs from pole to pole (open), 11 around (periodic,
  // three repeated). The circle's CVs lie on an octagon of radius 6 / (4 + 2 cos 45°)
  // so the curve meets the circle at the knots; the row next to the pole sits a third
  // of the pole's tangent (pi/4 per span) out from it.
  mse::geom::RevolveParams p;
  p.spans = 4;
  NurbsSurfaceData s;
  std::string why;
  ASSERT_TRUE(mse::geom::makeSphere(p, 1, s, why)) << why;
  EXPECT_EQ(s.cvsU, 7);
  EXPECT_EQ(s.cvsV, 11);
  EXPECT_EQ(s.formU, mse::NurbsForm::Open);
  EXPECT_EQ(s.formV, mse::NurbsForm::Periodic);
  EXPECT_EQ(s.knotsU, (std::vector<double>{0, 0, 0, 1, 2, 3, 4, 4, 4}));
  EXPECT_EQ(s.knotsV, (std::vector<double>{-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  const double octagon = 6 / (4 + 2 * std::cos(M_PI / 4));
  expectNear(cv(s, 0, 3), {0, -1, 0});
  expectNear(cv(s, 1, 1), {M_PI / 12 * octagon, -1, 0});
  expectNear(cv(s, 6, 4), {0, 1, 0});
  // periodic: the last three CVs repeat the first three
  expectNear(cv(s, 3, 8), cv(s, 3, 0));
  expectNear(cv(s, 3, 10), cv(s, 3, 2));
  expectOnShapeAtKnots(s, [](const double* q) { return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) - 1; });
}

TEST(NurbsCreators, ShapesMeetTheirSurfacesAtTheKnots) {
  NurbsSurfaceData s;
  std::string why;
  mse::geom::RevolveParams p;
  p.sections = 6, p.spans = 3;
  p.pivot = {1, 2, 3};
  ASSERT_TRUE(mse::geom::makeCylinder(p, 2, 4, s, why)) << why;
  expectOnShapeAtKnots(s, [](const double* q) {
    return std::abs(std::hypot(q[0] - 1, q[2] - 3) - 2) + std::max(0.0, std::abs(q[1] - 2) - 2);
  });
  ASSERT_TRUE(mse::geom::makeCone(p, 2, 4, s, why)) << why;
  // radius 2 at the base (y = 0 about the pivot's 2), 0 at the apex (y = 4)
  expectOnShapeAtKnots(s, [](const double* q) { return std::hypot(q[0] - 1, q[2] - 3) - (2 - (q[1] - 0) / 2); });
  ASSERT_TRUE(mse::geom::makeTorus(p, 3, 1, 2 * M_PI, s, why)) << why;
  expectOnShapeAtKnots(s, [](const double* q) { return std::hypot(std::hypot(q[0] - 1, q[2] - 3) - 3, q[1] - 2) - 1; });
  // a half sphere about Z: open around as well
  mse::geom::RevolveParams half;
  half.axis = {0, 0, 1};
  half.endSweep = M_PI;
  ASSERT_TRUE(mse::geom::makeSphere(half, 2, s, why)) << why;
  EXPECT_EQ(s.formV, mse::NurbsForm::Open);
  EXPECT_EQ(s.cvsV, 11);
  expectOnShapeAtKnots(s, [](const double* q) { return std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]) - 2; });
}

TEST(NurbsCreators, LinearCylinderPlaneAndCube) {
  // Degree 1: the CVs are the shape's points. A cylinder of radius 1 and height 2 with
  // four sections: a closed square of CVs, the seam on +X and a quarter turn on -Z.
  mse::geom::RevolveParams p;
  p.degree = 1, p.sections = 4, p.spans = 1;
  NurbsSurfaceData s;
  std::string why;
  ASSERT_TRUE(mse::geom::makeCylinder(p, 1, 2, s, why)) << why;
  EXPECT_EQ(s.formV, mse::NurbsForm::Closed);
  EXPECT_EQ(s.cvsU, 2);
  EXPECT_EQ(s.cvsV, 5);
  expectNear(cv(s, 0, 0), {1, -1, 0});
  expectNear(cv(s, 1, 1), {0, 1, -1});
  expectNear(cv(s, 0, 4), {1, -1, 0});
  // A cubic plane of one patch: four CVs a third apart along each side.
  ASSERT_TRUE(mse::geom::makePlane({0, 1, 0}, {0, 0, 0}, 3, 3, 3, 1, 1, s, why)) << why;
  EXPECT_EQ(s.cvsU, 4);
  expectNear(cv(s, 0, 0), {-1.5, 0, 1.5});
  expectNear(cv(s, 1, 2), {-0.5, 0, -0.5});
  expectNear(cv(s, 3, 3), {1.5, 0, -1.5});
  // The cube's top side: a linear patch at half the height, over the full width.
  ASSERT_TRUE(mse::geom::makeCubeSide(0, {0, 1, 0}, {0, 0, 0}, 1, 1, 2, 1, 1, 1, s, why)) << why;
  expectNear(cv(s, 0, 0), {-0.5, 1, 0.5});
  expectNear(cv(s, 1, 1), {0.5, 1, -0.5});
  ASSERT_TRUE(mse::geom::makeCubeSide(3, {0, 1, 0}, {0, 0, 0}, 1, 1, 2, 1, 1, 1, s, why)) << why;
  for (size_t i = 0; i < s.cvs.size(); i += 4) EXPECT_NEAR(s.cvs[i], 0.5, 1e-12);
}

TEST(NurbsCreators, BadCountsAreRefused) {
  mse::geom::RevolveParams p;
  NurbsSurfaceData s;
  std::string why;
  p.sections = 1000000, p.spans = 1000000;
  EXPECT_FALSE(mse::geom::makeSphere(p, 1, s, why));
  p.sections = 8, p.spans = 0;
  EXPECT_FALSE(mse::geom::makeSphere(p, 1, s, why));
  p.spans = 4, p.degree = 5;
  EXPECT_FALSE(mse::geom::makeSphere(p, 1, s, why));
  p.degree = 3, p.endSweep = p.startSweep;
  EXPECT_FALSE(mse::geom::makeSphere(p, 1, s, why));
}

std::shared_ptr<const NurbsSurfaceData> surfaceOf(mse::Scene& scene, const char* shape) {
  mse::Node* n = scene.findNode(shape);
  EXPECT_NE(n, nullptr) << shape;
  if (!n) return nullptr;
  const mse::Value v = mse::evaluate(scene, *n, mse::eval::plugPath(*n, {{"cr", -1}}));
  const mse::DataPtr* d = std::get_if<mse::DataPtr>(&v);
  return d ? mse::dataAs<NurbsSurfaceData>(*d, mse::DataKind::NurbsSurface) : nullptr;
}

TEST(NurbsCreators, FeedSurfacesThatTessellate) {
  // makeNurbSphere through a transformGeometry scaling by 2 into a nurbsSurface: the
  // tessellated mesh lies on the sphere of radius 2 at its grid points on knots; a
  // makeNurbCube's six outputs give six surfaces under one transform.
  std::string s =
      "createNode transform -n \"ball\";\ncreateNode nurbsSurface -n \"ballShape\" -p \"ball\";\n"
      "createNode makeNurbSphere -n \"makeNurbSphere1\";\n\tsetAttr \".r\" 1;\n\tsetAttr \".nsp\" 4;\n"
      "createNode transformGeometry -n \"transformGeometry1\";\n"
      "\tsetAttr \".txf\" -type \"matrix\" 2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1;\n"
      "connectAttr \"makeNurbSphere1.os\" \"transformGeometry1.ig\";\n"
      "connectAttr \"transformGeometry1.og\" \"ballShape.cr\";\n"
      "createNode transform -n \"box\";\n"
      "createNode makeNurbCube -n \"makeNurbCube1\";\n\tsetAttr \".d\" 1;\n";
  const char* sides[] = {"os", "os1", "os2", "os3", "os4", "os5"};
  for (int i = 0; i < 6; ++i) {
    const std::string shape = "side" + std::to_string(i);
    s += "createNode nurbsSurface -n \"" + shape + "\" -p \"box\";\n";
    s += "connectAttr \"makeNurbCube1." + std::string(sides[i]) + "\" \"" + shape + ".cr\";\n";
  }
  auto scene = readScene(s);
  auto ball = surfaceOf(*scene, "ballShape");
  ASSERT_TRUE(ball);
  mse::MeshData mesh;
  std::string why;
  mse::geom::TessellateOptions o;
  o.uNumber = o.vNumber = 1;
  ASSERT_TRUE(mse::geom::tessellateNurbs(*ball, o, mesh, why)) << why;
  ASSERT_GT(mesh.faceCount(), 0u);
  for (const auto& p : mesh.points) EXPECT_NEAR(std::sqrt(double(p.x) * p.x + double(p.y) * p.y + double(p.z) * p.z), 2, 1e-5);
  double sumX = 0;
  for (int i = 0; i < 6; ++i) {
    auto side = surfaceOf(*scene, ("side" + std::to_string(i)).c_str());
    ASSERT_TRUE(side) << i;
    for (size_t k = 0; k < side->cvs.size(); k += 4) sumX += side->cvs[k];
    EXPECT_EQ(side->cvsU * side->cvsV, 4);
  }
  EXPECT_NEAR(sumX, 0, 1e-12);  // the sides balance about the pivot
}

TEST(NurbsCreators, NodesPastTheBudgetWarnOnce) {
  auto scene = readScene(
      "createNode transform -n \"ball\";\ncreateNode nurbsSurface -n \"ballShape\" -p \"ball\";\n"
      "createNode makeNurbSphere -n \"makeNurbSphere1\";\n\tsetAttr \".s\" 1000000;\n\tsetAttr \".nsp\" 1000000;\n"
      "connectAttr \"makeNurbSphere1.os\" \"ballShape.cr\";\n");
  EXPECT_FALSE(surfaceOf(*scene, "ballShape"));
  EXPECT_FALSE(surfaceOf(*scene, "ballShape"));
  EXPECT_EQ(warningsWith(*scene, "makeNurbSphere1"), 1u);
}

}  // namespace
