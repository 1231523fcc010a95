// The polygon primitives: Maya's layout of the default cube, counts for every creator,
// closed and consistently oriented surfaces, sizes and axis.
#include "geom/PolyPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace mse;
using namespace mse::geom;

namespace {

std::vector<int32_t> faceVerts(const MeshData& m, size_t f) {
  return {m.faceVerts.begin() + m.faceStart(f), m.faceVerts.begin() + m.faceStart(f) + m.faceSize(f)};
}

// Every directed edge appears once and, for a closed surface, its reverse too.
void expectClosedAndOriented(const MeshData& m, const char* what) {
  std::map<std::pair<int32_t, int32_t>, int> directed;
  for (size_t f = 0; f < m.faceCount(); ++f) {
    auto v = faceVerts(m, f);
    for (size_t k = 0; k < v.size(); ++k) ++directed[{v[k], v[(k + 1) % v.size()]}];
  }
  for (auto& [e, n] : directed) {
    EXPECT_EQ(n, 1) << what << ": edge " << e.first << "-" << e.second << " used twice the same way";
    EXPECT_TRUE(directed.count({e.second, e.first})) << what << ": open edge " << e.first << "-" << e.second;
  }
}

// For shapes convex about the origin, every face normal points away from it.
void expectOutward(const MeshData& m, const char* what) {
  for (size_t f = 0; f < m.faceCount(); ++f) {
    auto v = faceVerts(m, f);
    double cx = 0, cy = 0, cz = 0, nx = 0, ny = 0, nz = 0;
    for (size_t k = 0; k < v.size(); ++k) {
      const Float3 &a = m.points[size_t(v[k])], &b = m.points[size_t(v[(k + 1) % v.size()])];
      cx += a.x, cy += a.y, cz += a.z;
      nx += (a.y - b.y) * (a.z + b.z), ny += (a.z - b.z) * (a.x + b.x), nz += (a.x - b.x) * (a.y + b.y);
    }
    EXPECT_GT(nx * cx + ny * cy + nz * cz, 0) << what << ": face " << f << " points inwards";
  }
}

void bounds(const MeshData& m, Float3& lo, Float3& hi) {
  lo = hi = m.points.at(0);
  for (const Float3& p : m.points) {
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y), hi.z = std::max(hi.z, p.z);
  }
}

}  // namespace

TEST(PolyPrimitives, DefaultCubeHasMayasLayout) {
  MeshData m = makeCube(CubeParams{});
  const float h = 0.5f;
  const Float3 want[8] = {{-h, -h, h}, {h, -h, h}, {-h, h, h}, {h, h, h},
                          {-h, h, -h}, {h, h, -h}, {-h, -h, -h}, {h, -h, -h}};
  ASSERT_EQ(m.points.size(), 8u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.points[size_t(i)], want[i]) << i;
  const std::vector<int32_t> faces[6] = {{0, 1, 3, 2}, {2, 3, 5, 4}, {4, 5, 7, 6},
                                         {6, 7, 1, 0}, {1, 7, 5, 3}, {6, 0, 2, 4}};
  ASSERT_EQ(m.faceCount(), 6u);
  for (size_t f = 0; f < 6; ++f) EXPECT_EQ(faceVerts(m, f), faces[f]) << f;
  ASSERT_EQ(m.uvSets.size(), 1u);
  const auto& uv = m.uvSets[0];
  ASSERT_EQ(uv.u.size(), 14u);
  const std::vector<int32_t> uvIds = {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 9, 8, 1, 10, 11, 3, 12, 0, 2, 13};
  EXPECT_EQ(uv.ids, uvIds);
  EXPECT_FLOAT_EQ(uv.u[10], 0.875f);
  EXPECT_FLOAT_EQ(uv.v[13], 0.25f);
  EXPECT_EQ(m.edges.size(), 12u);
  for (const MeshEdge& e : m.edges) EXPECT_FALSE(e.smooth);
}

TEST(PolyPrimitives, CountsAndClosedSurfaces) {
  struct Case {
    const char* name;
    MeshData mesh;
    size_t points, faces;
    bool closed, convex;
  };
  CubeParams cube;
  cube.subdivisionsWidth = 2, cube.subdivisionsHeight = 3, cube.subdivisionsDepth = 4;
  CylinderParams cyl1, cyl3;
  cyl1.subdivisionsCaps = 1;
  cyl3.subdivisionsCaps = 3, cyl3.subdivisionsHeight = 2, cyl3.subdivisionsAxis = 8;
  ConeParams cone2;
  cone2.subdivisionsHeight = 3, cone2.subdivisionsCaps = 2;
  Case cases[] = {
      // 2x3x4 cube: V - E + F = 2 with F = 2(6 + 8 + 12) = 52, V = 2(6+8+12) - ... = 54.
      {"cube 2x3x4", makeCube(cube), 54, 52, true, true},
      {"plane default", makePlane(PlaneParams{}), 121, 100, false, false},
      {"sphere default", makeSphere(SphereParams{}), 382, 400, true, true},
      {"cylinder caps 0", makeCylinder(CylinderParams{}), 40, 22, true, true},
      {"cylinder caps 1", makeCylinder(cyl1), 42, 60, true, true},
      {"cylinder 8x2 caps 3", makeCylinder(cyl3), 3 * 8 + 2 * (2 * 8 + 1), 2 * 8 + 2 * (2 * 8 + 8), true, true},
      {"cone default", makeCone(ConeParams{}), 21, 21, true, true},
      {"cone 3 high caps 2", makeCone(cone2), 3 * 20 + 1 + 20 + 1, 2 * 20 + 20 + 20 + 20, true, true},
      {"torus default", makeTorus(TorusParams{}), 400, 400, true, false},
  };
  for (Case& c : cases) {
    std::string why;
    EXPECT_TRUE(c.mesh.validate(&why)) << c.name << ": " << why;
    EXPECT_EQ(c.mesh.points.size(), c.points) << c.name;
    EXPECT_EQ(c.mesh.faceCount(), c.faces) << c.name;
    if (c.closed) expectClosedAndOriented(c.mesh, c.name);
    if (c.convex) expectOutward(c.mesh, c.name);
    ASSERT_EQ(c.mesh.uvSets.size(), 1u) << c.name;
    EXPECT_EQ(c.mesh.uvSets[0].ids.size(), c.mesh.faceVerts.size()) << c.name;
  }
}

TEST(PolyPrimitives, SizesAndAxis) {
  // A cube 2 x 3 x 4 turned onto +X: its height runs along X, width along -Y... the
  // extents are what a reader sees.
  CubeParams c;
  c.width = 2, c.height = 3, c.depth = 4;
  c.axis = {1, 0, 0};
  Float3 lo, hi;
  bounds(makeCube(c), lo, hi);
  EXPECT_NEAR(hi.x - lo.x, 3, 1e-6);
  EXPECT_NEAR(hi.y - lo.y, 2, 1e-6);
  EXPECT_NEAR(hi.z - lo.z, 4, 1e-6);
  // A plane on the Z axis faces +Z.
  PlaneParams p;
  p.width = 4, p.height = 2, p.subdivisionsWidth = 1, p.subdivisionsHeight = 1;
  p.axis = {0, 0, 1};
  MeshData plane = makePlane(p);
  bounds(plane, lo, hi);
  EXPECT_NEAR(hi.x - lo.x, 4, 1e-6);
  EXPECT_NEAR(hi.y - lo.y, 2, 1e-6);
  EXPECT_NEAR(hi.z - lo.z, 0, 1e-6);
  Float3 n = Float3{};
  {
    auto v = faceVerts(plane, 0);
    const Float3 &a = plane.points[size_t(v[0])], &b = plane.points[size_t(v[1])], &d = plane.points[size_t(v[3])];
    const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z, vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
    n = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
  }
  EXPECT_GT(n.z, 0);
  // A sphere of radius 3 on -Y (a half turn) keeps every point on the sphere.
  SphereParams s;
  s.radius = 3, s.axis = {0, -1, 0}, s.subdivisionsAxis = 6, s.subdivisionsHeight = 4;
  MeshData sphere = makeSphere(s);
  for (const Float3& q : sphere.points) EXPECT_NEAR(std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z), 3, 1e-5);
  EXPECT_NEAR(sphere.points[sphere.points.size() - 1].y, -3, 1e-5);  // the north pole now at -Y
  expectOutward(sphere, "sphere on -Y");
  // A cylinder of radius 0.5 and height 5 on Z.
  CylinderParams cy;
  cy.radius = 0.5, cy.height = 5, cy.axis = {0, 0, 2};
  bounds(makeCylinder(cy), lo, hi);
  EXPECT_NEAR(lo.z, -2.5, 1e-5);
  EXPECT_NEAR(hi.z, 2.5, 1e-5);
  EXPECT_NEAR(hi.x, 0.5, 1e-5);
}

TEST(PolyPrimitives, OutOfRangeAttributesStaySound) {
  CubeParams c;
  c.subdivisionsWidth = -5, c.subdivisionsHeight = 0, c.subdivisionsDepth = 1 << 30;
  MeshData m = makeCube(c);
  std::string why;
  EXPECT_TRUE(m.validate(&why)) << why;
  SphereParams s;
  s.subdivisionsAxis = 1, s.subdivisionsHeight = 1;
  MeshData sp = makeSphere(s);
  EXPECT_TRUE(sp.validate(&why)) << why;
  EXPECT_EQ(sp.points.size(), 3u + 2u);
  CubeParams noUV;
  noUV.createUVs = 0;
  EXPECT_TRUE(makeCube(noUV).uvSets.empty());
}
