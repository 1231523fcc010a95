// NURBS evaluation and tessellation against hand-computed points and counts.
#include "geom/NurbsEval.h"
#include "geom/NurbsTessellate.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mse;
using namespace mse::geom;

namespace {

NurbsSurfaceData surface(int du, int dv, NurbsForm fu, NurbsForm fv, std::vector<double> ku,
                         std::vector<double> kv, int nu, int nv) {
  NurbsSurfaceData s;
  s.degreeU = du, s.degreeV = dv, s.formU = fu, s.formV = fv;
  s.knotsU = std::move(ku), s.knotsV = std::move(kv);
  s.cvsU = nu, s.cvsV = nv;
  s.cvs.assign(size_t(nu) * size_t(nv) * 4, 0.0);
  for (size_t i = 3; i < s.cvs.size(); i += 4) s.cvs[i] = 1;
  return s;
}

void setCV(NurbsSurfaceData& s, int i, int j, double x, double y, double z, double w = 1) {
  double* c = &s.cvs[(size_t(i) * size_t(s.cvsV) + size_t(j)) * 4];
  c[0] = x, c[1] = y, c[2] = z, c[3] = w;
}

struct Eval {
  const NurbsSurfaceData& s;
  KnotDirection du, dv;
  explicit Eval(const NurbsSurfaceData& surf)
      : s(surf), du(makeDirection(surf.degreeU, surf.cvsU, surf.knotsU)),
        dv(makeDirection(surf.degreeV, surf.cvsV, surf.knotsV)) {}
  std::array<double, 3> at(double u, double v) const {
    std::array<double, 3> p{};
    evaluateSurface(s, du, dv, u, v, p.data());
    return p;
  }
};

// CVs on an octagon (radius R, z from 0 to 1 along U), periodic in V: Maya's layout
// repeats the first three CVs at the end.
NurbsSurfaceData periodicTube(double R) {
  auto s = surface(1, 3, NurbsForm::Open, NurbsForm::Periodic, {0, 1},
                   {-2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2, 11);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 11; ++j) {
      const double a = M_PI / 4 * (j % 8);
      setCV(s, i, j, R * std::cos(a), R * std::sin(a), i);
    }
  return s;
}

}  // namespace

TEST(NurbsEval, BilinearPatch) {
  auto s = surface(1, 1, NurbsForm::Open, NurbsForm::Open, {0, 1}, {0, 1}, 2, 2);
  setCV(s, 0, 0, 0, 0, 0);
  setCV(s, 0, 1, 0, 2, 0);
  setCV(s, 1, 0, 4, 0, 0);
  setCV(s, 1, 1, 4, 2, 8);
  std::string why;
  ASSERT_TRUE(checkNurbsSurface(s, why)) << why;
  Eval e(s);
  struct Case { double u, v, x, y, z; } cases[] = {
      {0, 0, 0, 0, 0}, {1, 1, 4, 2, 8}, {0.5, 0.5, 2, 1, 2}, {0.25, 0.75, 1, 1.5, 1.5}, {1, 0, 4, 0, 0}};
  for (auto c : cases) {
    auto p = e.at(c.u, c.v);
    EXPECT_NEAR(p[0], c.x, 1e-12) << c.u << "," << c.v;
    EXPECT_NEAR(p[1], c.y, 1e-12) << c.u << "," << c.v;
    EXPECT_NEAR(p[2], c.z, 1e-12) << c.u << "," << c.v;
  }
}

TEST(NurbsEval, CubicOpenPatchIsBezier) {
  // Maya knots for 4 CVs of degree 3: 0 0 0 1 1 1. CV (i, j) = (i, j, i j): linear
  // precision gives x = 3u, y = 3v, z = 9uv.
  auto s = surface(3, 3, NurbsForm::Open, NurbsForm::Open, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) setCV(s, i, j, i, j, i * j);
  Eval e(s);
  for (double u : {0.0, 0.25, 0.5, 0.9, 1.0})
    for (double v : {0.0, 0.1, 0.5, 1.0}) {
      auto p = e.at(u, v);
      EXPECT_NEAR(p[0], 3 * u, 1e-12);
      EXPECT_NEAR(p[1], 3 * v, 1e-12);
      EXPECT_NEAR(p[2], 9 * u * v, 1e-12);
    }
  // A non-linear CV: only the (1,1) CV raised; Bernstein weight 3u(1-u)^2 per direction.
  auto t = surface(3, 3, NurbsForm::Open, NurbsForm::Open, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 4, 4);
  setCV(t, 1, 1, 0, 0, 1);
  Eval f(t);
  const double b = 3 * 0.5 * 0.25;
  EXPECT_NEAR(f.at(0.5, 0.5)[2], b * b, 1e-12);
}

TEST(NurbsEval, PeriodicTubeAtKnotsAndSeam) {
  const double R = 2;
  auto s = periodicTube(R);
  std::string why;
  ASSERT_TRUE(checkNurbsSurface(s, why)) << why;
  Eval e(s);
  EXPECT_DOUBLE_EQ(e.dv.first, 0);
  EXPECT_DOUBLE_EQ(e.dv.last, 8);
  // At a knot a uniform cubic gives (P[k-1] + 4 P[k] + P[k+1]) / 6: on the direction of
  // CV k, at radius R (4 + 2 cos 45deg) / 6. Parameter v = 0 sits on CV 1.
  const double r = R * (4 + 2 * std::cos(M_PI / 4)) / 6;
  for (int k = 0; k <= 8; ++k) {
    auto p = e.at(0.5, k);
    const double a = M_PI / 4 * (k + 1);
    EXPECT_NEAR(p[0], r * std::cos(a), 1e-12) << k;
    EXPECT_NEAR(p[1], r * std::sin(a), 1e-12) << k;
    EXPECT_NEAR(p[2], 0.5, 1e-12);
  }
  // The seam is continuous: both ends of the range give the same point.
  auto a = e.at(1, 0), b = e.at(1, 8);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-12);
}

TEST(NurbsEval, RationalQuarterCircle) {
  // Degree 2 with weights 1, sqrt(2)/2, 1 is an exact quarter of the unit circle.
  auto s = surface(2, 1, NurbsForm::Open, NurbsForm::Open, {0, 0, 1, 1}, {0, 1}, 3, 2);
  s.rational = true;
  const double w = std::sqrt(0.5);
  for (int j = 0; j < 2; ++j) {
    setCV(s, 0, j, 1, 0, j);
    setCV(s, 1, j, 1, 1, j, w);
    setCV(s, 2, j, 0, 1, j);
  }
  Eval e(s);
  for (double u : {0.0, 0.1, 0.3, 0.5, 0.77, 1.0}) {
    auto p = e.at(u, 0.25);
    EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12) << u;
    EXPECT_NEAR(p[2], 0.25, 1e-12);
  }
  auto mid = e.at(0.5, 0);
  EXPECT_NEAR(mid[0], w, 1e-12);
  EXPECT_NEAR(mid[1], w, 1e-12);
}

TEST(NurbsEval, LinearPrecisionForEveryDegree) {
  // CVs at the Greville abscissae of a clamped knot vector reproduce x(u) = u exactly, for
  // any degree; the surface is degree 1 across V. Three spans with uneven knots.
  for (int d : {1, 2, 3, 5, 7}) {
    SCOPED_TRACE(d);
    std::vector<double> full(size_t(d) + 1, 0.0);  // textbook knots, clamped
    for (double k : {0.5, 2.0}) full.push_back(k);
    full.insert(full.end(), size_t(d) + 1, 3.0);
    const int n = int(full.size()) - d - 1;
    std::vector<double> maya(full.begin() + 1, full.end() - 1);
    auto s = surface(d, 1, NurbsForm::Open, NurbsForm::Open, maya, {0, 1}, n, 2);
    for (int i = 0; i < n; ++i) {
      double g = 0;
      for (int k = 1; k <= d; ++k) g += full[size_t(i + k)];
      g /= d;
      setCV(s, i, 0, g, 0, 0);
      setCV(s, i, 1, g, 1, 0);
    }
    Eval e(s);
    for (double u : {0.0, 0.3, 0.5, 1.7, 2.0, 2.99, 3.0}) {
      auto p = e.at(u, 0.25);
      EXPECT_NEAR(p[0], u, 1e-12) << "u " << u;
      EXPECT_NEAR(p[1], 0.25, 1e-12) << "u " << u;
    }
    // Three samples per span: 3 spans -> 10 rows, 1 span -> 4 columns.
    MeshData m;
    std::string why;
    ASSERT_TRUE(tessellateNurbs(s, TessellateOptions{}, m, why)) << why;
    EXPECT_EQ(m.points.size(), 10u * 4u);
    EXPECT_EQ(m.faceCount(), 9u * 3u);
  }
}

TEST(NurbsTessellate, CountsForThreeSamplesPerSpan) {
  TessellateOptions o;  // -ut 1 -un 3 -vt 1 -vn 3
  std::string why;
  {
    // Two spans each way, open: 7 x 7 samples, 36 quads.
    auto s = surface(3, 3, NurbsForm::Open, NurbsForm::Open, {0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 2, 2}, 5, 5);
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 5; ++j) setCV(s, i, j, i, j, (i * j) % 3);
    MeshData m;
    ASSERT_TRUE(tessellateNurbs(s, o, m, why)) << why;
    EXPECT_EQ(m.points.size(), 49u);
    EXPECT_EQ(m.faceCount(), 36u);
    ASSERT_EQ(m.uvSets.size(), 1u);
    EXPECT_EQ(m.uvSets[0].name, "map1");
    EXPECT_EQ(m.uvSets[0].u.size(), 49u);
    // The far corner of the grid is the last CV, with UV (1, 1).
    EXPECT_FLOAT_EQ(m.points.back().x, 4);
    EXPECT_FLOAT_EQ(m.points.back().y, 4);
    EXPECT_FLOAT_EQ(m.uvSets[0].u.back(), 1);
    EXPECT_FLOAT_EQ(m.uvSets[0].v.back(), 1);
  }
  {
    // Periodic in V, 8 spans: the seam column is welded (24 columns, not 25) while the
    // UVs keep both ends of the seam.
    auto s = periodicTube(1);
    MeshData m;
    ASSERT_TRUE(tessellateNurbs(s, o, m, why)) << why;
    EXPECT_EQ(m.points.size(), 4u * 24u);
    EXPECT_EQ(m.faceCount(), 3u * 24u);
    EXPECT_EQ(m.uvSets[0].u.size(), 4u * 25u);
    // A closed tube: every edge inside the side has two faces; only the two rims are open.
    std::vector<int> uses(m.edges.size());
    for (int32_t e : m.faceEdges) ++uses[size_t(e)];
    size_t border = 0;
    for (int n : uses) border += n == 1;
    EXPECT_EQ(border, 48u);
  }
}

TEST(NurbsTessellate, PolesCollapseToOneVertex) {
  // Degree 2 in U from a pole through a ring to a pole; periodic degree 1 in V (a square
  // ring): the pole rows become single vertices and their cells triangles.
  auto s = surface(1, 1, NurbsForm::Open, NurbsForm::Closed, {0, 1, 2}, {0, 1, 2, 3, 4}, 3, 5);
  const double ring[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  for (int j = 0; j < 5; ++j) {
    setCV(s, 0, j, 0, 0, -1);
    setCV(s, 1, j, ring[j][0], ring[j][1], 0);
    setCV(s, 2, j, 0, 0, 1);
  }
  MeshData m;
  std::string why;
  ASSERT_TRUE(tessellateNurbs(s, TessellateOptions{}, m, why)) << why;
  // U: 2 spans -> 7 rows, 5 of them rings of 12 welded columns, 2 poles.
  EXPECT_EQ(m.points.size(), 5u * 12u + 2u);
  size_t tris = 0;
  for (size_t f = 0; f < m.faceCount(); ++f) tris += m.faceSize(f) == 3;
  EXPECT_EQ(tris, 24u);
  EXPECT_EQ(m.faceCount(), 6u * 12u);
}

TEST(NurbsTessellate, BadSurfacesFailWithAReason) {
  auto good = [] {
    return surface(3, 3, NurbsForm::Open, NurbsForm::Open, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 4, 4);
  };
  struct Case {
    const char* name;
    void (*spoil)(NurbsSurfaceData&);
    const char* expect;
  } cases[] = {
      {"U knot count", [](NurbsSurfaceData& s) { s.knotsU.push_back(1); }, "knots"},
      {"V knot count", [](NurbsSurfaceData& s) { s.knotsV.pop_back(); }, "knots"},
      {"too few CVs", [](NurbsSurfaceData& s) { s.cvsU = 3; s.knotsU = {0, 0, 1, 1, 1}; }, "CVs"},
      {"CV array short", [](NurbsSurfaceData& s) { s.cvs.resize(s.cvs.size() - 4); }, "CVs"},
      {"decreasing knot", [](NurbsSurfaceData& s) { s.knotsV = {0, 0, 1, 0.5, 1, 1}; }, "knot"},
      {"empty range", [](NurbsSurfaceData& s) { s.knotsU = {0, 0, 0, 0, 0, 0}; }, "range"},
      {"NaN CV", [](NurbsSurfaceData& s) { s.cvs[5] = std::nan(""); }, "CV"},
      {"zero weight", [](NurbsSurfaceData& s) { s.rational = true; s.cvs[7] = 0; }, "weight"},
      {"degree zero", [](NurbsSurfaceData& s) { s.degreeU = 0; }, "degree"},
      {"huge degree", [](NurbsSurfaceData& s) { s.degreeV = 40; }, "degree"},
  };
  for (const Case& c : cases) {
    auto s = good();
    c.spoil(s);
    MeshData m;
    std::string why;
    EXPECT_FALSE(tessellateNurbs(s, TessellateOptions{}, m, why)) << c.name;
    EXPECT_NE(why.find(c.expect), std::string::npos) << c.name << ": " << why;
  }
  // A sample grid beyond the limit is refused rather than allocated.
  auto s = good();
  TessellateOptions huge;
  huge.uNumber = huge.vNumber = 4096;
  huge.uType = huge.vType = 2;
  MeshData m;
  std::string why;
  EXPECT_FALSE(tessellateNurbs(s, huge, m, why));
}
