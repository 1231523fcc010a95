// UV nodes of construction history, on small meshes with hand-computed UVs: tweaks,
// cuts, sews, deletion, the three projections and the solver nodes that keep their
// input UVs.
#include "UVFixture.h"

#include "eval/Evaluator.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace evaltest;

namespace {

std::string strip() { return uvMeshBlock("srcShape", "src", stripPoints(), stripFaces(), stripUVs(), stripFaces()); }

void expectUV(const mse::MeshData& m, size_t s, size_t f, int k, double u, double v, double tol = 1e-5) {
  const auto got = uvAt(m, s, f, k);
  EXPECT_NEAR(got[0], u, tol) << "face " << f << " corner " << k;
  EXPECT_NEAR(got[1], v, tol) << "face " << f << " corner " << k;
}

}  // namespace

TEST(UVHistory, TweakUVMovesTheNamedUVsOnly) {
  auto scene = readScene(throughNode(strip(), "polyTweakUV",
                                     "\tsetAttr -s 2 \".uvtk\";\n\tsetAttr \".uvtk[1]\" -type \"float2\" 0.25 -0.5;\n"
                                     "\tsetAttr \".uvtk[9]\" -type \"float2\" 1 1;\n"));
  auto m = mesh(*scene, "objShape");
  ASSERT_EQ(m->uvSets.size(), 1u);
  EXPECT_EQ(m->uvSets[0].u.size(), 6u);
  expectUV(*m, 0, 0, 1, 0.75, -0.5);  // UV 1 is shared by both faces
  expectUV(*m, 0, 1, 0, 0.75, -0.5);
  expectUV(*m, 0, 0, 2, 0.5, 1);
  EXPECT_EQ(warningsWith(*scene, "op: 1 UV offsets"), 1u);  // uvtk[9] names no UV
}

TEST(UVHistory, TweakUVOfANamedSet) {
  // A projection into a second set, then offsets to that set only.
  auto scene = readScene("createNode transform -n \"src\";\n" + strip() +
                         "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n"
                         "createNode polyPlanarProj -n \"proj\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n"
                         "\tsetAttr \".uvs\" -type \"string\" \"second\";\n"
                         "createNode polyTweakUV -n \"op\";\n\tsetAttr \".uvs\" -type \"string\" \"second\";\n"
                         "\tsetAttr \".uvtk[0]\" -type \"float2\" 1 2;\n"
                         "connectAttr \"srcShape.o\" \"proj.ip\";\nconnectAttr \"proj.out\" \"op.ip\";\n"
                         "connectAttr \"op.out\" \"objShape.i\";\n");
  auto m = mesh(*scene, "objShape");
  ASSERT_EQ(m->uvSets.size(), 2u);
  EXPECT_EQ(m->uvSets[0].u, std::vector<float>({0, 0.5f, 0.5f, 0, 1, 1}));  // map1 as it was
  expectUV(*m, 1, 0, 0, 0.5 + 1, 0.5 + 2);  // vertex 0 at (0, 0): centre of the unit map, moved
}

TEST(UVHistory, MapCutSplitsUVsOnlyWhereTheFanSeparates) {
  // Strip: cutting the shared edge gives the second face copies of UVs 1 and 2.
  {
    auto scene = readScene(throughNode(strip(), "polyMapCut", "\tsetAttr \".ics\" -type \"componentList\" 1 \"e[1]\";\n"));
    auto m = mesh(*scene, "objShape");
    ASSERT_EQ(m->uvSets[0].u.size(), 8u);
    EXPECT_EQ(uvIdsOf(*m, 0, 0), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(uvIdsOf(*m, 0, 1), (std::vector<int32_t>{6, 4, 5, 7}));
    expectUV(*m, 0, 1, 0, 0.5, 0);
    expectUV(*m, 0, 1, 3, 0.5, 1);
  }
  // 2x2 grid: cutting the edge from the centre to the bottom border splits the border
  // vertex; at the centre, where the cut ends, the second face takes a copy of the UV
  // although the fan is still joined the other way round.
  const Points grid = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 2, 0}};
  const Faces gf = {{0, 1, 4, 3}, {1, 2, 5, 4}, {3, 4, 7, 6}, {4, 5, 8, 7}};
  UVs guv;
  for (const auto& p : grid) guv.push_back({p[0] / 2, p[1] / 2});
  // Edge order of the block: face 0 gives 0-1 (e0), 1-4 (e1), 4-3, 3-0.
  auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", grid, gf, guv, gf), "polyMapCut",
                                     "\tsetAttr \".ics\" -type \"componentList\" 1 \"e[1]\";\n"));
  auto m = mesh(*scene, "objShape");
  EXPECT_EQ(m->uvSets[0].u.size(), 11u);
  EXPECT_EQ(uvIdsOf(*m, 0, 0)[2], 4);  // the centre on faces 0, 2 and 3 keeps its UV
  EXPECT_EQ(uvIdsOf(*m, 0, 2)[1], 4);
  EXPECT_EQ(uvIdsOf(*m, 0, 3)[0], 4);
  EXPECT_NE(uvIdsOf(*m, 0, 1)[3], 4);
  expectUV(*m, 0, 1, 3, 0.5, 0.5);
  EXPECT_NE(uvIdsOf(*m, 0, 0)[1], uvIdsOf(*m, 0, 1)[0]);
}

TEST(UVHistory, SewJoinsAtTheAverageAndSewMoveCarriesThePiece) {
  // The second face's UVs are its own: a copy of the strip's moved by (du, dv) and
  // turned by `turn` quarter turns about (0.5, 0).
  struct Case {
    const char* type;
    double du, dv;
    int turn;
  } cases[] = {{"polyMapSew", 0.2, 0, 0}, {"polyMapSewMove", 2, 3, 0}, {"polyMapSewMove", 1, -1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.du) + " " + std::to_string(c.turn));
    UVs uvs = {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}};
    for (int id : {1, 4, 5, 2}) {
      double u = stripUVs()[size_t(id)][0] - 0.5, v = stripUVs()[size_t(id)][1];
      for (int t = 0; t < c.turn; ++t) std::swap(u, v), u = -u;
      uvs.push_back({u + 0.5 + c.du, v + c.dv});
    }
    auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", stripPoints(), stripFaces(), uvs, {{0, 1, 2, 3}, {4, 5, 6, 7}}),
                                       c.type, "\tsetAttr \".ics\" -type \"componentList\" 1 \"e[1]\";\n"));
    auto m = mesh(*scene, "objShape");
    ASSERT_EQ(m->uvSets[0].u.size(), 6u);
    EXPECT_EQ(uvIdsOf(*m, 0, 1)[0], uvIdsOf(*m, 0, 0)[1]);
    EXPECT_EQ(uvIdsOf(*m, 0, 1)[3], uvIdsOf(*m, 0, 0)[2]);
    if (std::string(c.type) == "polyMapSew") {
      expectUV(*m, 0, 0, 1, 0.5 + c.du / 2, 0);  // both ends meet half way
      expectUV(*m, 0, 1, 1, 1 + c.du, 0);        // the far side stays
    } else {
      // Both faces have the same size, so the second (the later side) moves onto the first.
      for (int k = 0; k < 4; ++k) expectUV(*m, 0, 1, k, stripUVs()[size_t(stripFaces()[1][size_t(k)])][0],
                                           stripUVs()[size_t(stripFaces()[1][size_t(k)])][1]);
      expectUV(*m, 0, 0, 0, 0, 0);
    }
  }
}

TEST(UVHistory, MapDelTakesTheFacesUVsAndDropsTheUnused) {
  auto scene = readScene(throughNode(strip(), "polyMapDel", "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[1]\";\n"));
  auto m = mesh(*scene, "objShape");
  EXPECT_EQ(m->uvSets[0].u.size(), 4u);
  EXPECT_EQ(uvIdsOf(*m, 0, 0), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(uvIdsOf(*m, 0, 1), (std::vector<int32_t>{-1, -1, -1, -1}));
}

TEST(UVHistory, PlanarProjectionPlacement) {
  const Points quadXY = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
  const Points quadXZ = {{-1, 0, 1}, {1, 0, 1}, {1, 0, -1}, {-1, 0, -1}};
  struct Case {
    const char* what;
    const Points* pts;
    std::string attrs;
    UVs want;  // per corner of the face
  } cases[] = {
      {"square", &quadXY, "\tsetAttr \".ps\" -type \"double2\" 2 2;\n", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"turned onto xz", &quadXZ, "\tsetAttr \".ro\" -type \"double3\" -90 0 0;\n\tsetAttr \".ps\" -type \"double2\" 2 2;\n",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"wide map", &quadXY, "\tsetAttr \".ps\" -type \"double2\" 4 2;\n", {{0.25, 0}, {0.75, 0}, {0.75, 1}, {0.25, 1}}},
      {"image centre, scale and rotation", &quadXY,
       "\tsetAttr \".ps\" -type \"double2\" 2 2;\n\tsetAttr \".ic\" -type \"double2\" 0.25 0.75;\n"
       "\tsetAttr \".is\" -type \"double2\" 0.5 0.5;\n\tsetAttr \".ra\" 90;\n",
       {{0.5, 0.5}, {0.5, 1.0}, {0, 1.0}, {0, 0.5}}},
      {"world space", &quadXY,
       "\tsetAttr \".ix\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1;\n\tsetAttr \".ws\" yes;\n"
       "\tsetAttr \".pc\" -type \"double3\" 10 0 0;\n\tsetAttr \".ps\" -type \"double2\" 2 2;\n",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"perspective taken as parallel", &quadXY, "\tsetAttr \".ps\" -type \"double2\" 2 2;\n\tsetAttr \".per\" yes;\n",
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"object space ignores the matrix", &quadXY,
       "\tsetAttr \".ix\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 10 0 0 1;\n\tsetAttr \".ws\" no;\n"
       "\tsetAttr \".pc\" -type \"double3\" 1 0 0;\n\tsetAttr \".ps\" -type \"double2\" 2 2;\n",
       {{-0.5, 0}, {0.5, 0}, {0.5, 1}, {-0.5, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", *c.pts, {{0, 1, 2, 3}}, {}, {}), "polyPlanarProj",
                                       "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[0]\";\n" + c.attrs));
    auto m = mesh(*scene, "objShape");
    ASSERT_EQ(m->uvSets.size(), 1u);
    EXPECT_EQ(m->uvSets[0].name, "map1");
    EXPECT_EQ(m->uvSets[0].u.size(), 4u);
    for (int k = 0; k < 4; ++k) expectUV(*m, 0, 0, k, c.want[size_t(k)][0], c.want[size_t(k)][1]);
    EXPECT_EQ(warningsWith(*scene, "perspective"), c.attrs.find(".per") != std::string::npos ? 1u : 0u);
  }
}

TEST(UVHistory, ProjectionOfSomeFacesOrIntoANewSet) {
  // Projecting the second face: the first keeps its UVs, the shared corners get new ones.
  {
    auto scene = readScene(throughNode(strip(), "polyPlanarProj",
                                       "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[1]\";\n"
                                       "\tsetAttr \".pc\" -type \"double3\" 1.5 0.5 0;\n"));
    auto m = mesh(*scene, "objShape");
    ASSERT_EQ(m->uvSets[0].u.size(), 8u);  // 0..3 of the first face, then four new
    EXPECT_EQ(uvIdsOf(*m, 0, 0), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(uvIdsOf(*m, 0, 1), (std::vector<int32_t>{4, 6, 7, 5}));  // new UVs in vertex order 1, 2, 4, 5
    expectUV(*m, 0, 1, 0, 0, 0);
    expectUV(*m, 0, 1, 2, 1, 1);
  }
  auto scene = readScene(throughNode(strip(), "polyPlanarProj",
                                     "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[0:1]\";\n"
                                     "\tsetAttr \".uvs\" -type \"string\" \"proj\";\n"
                                     "\tsetAttr \".pc\" -type \"double3\" 1 0.5 0;\n\tsetAttr \".ps\" -type \"double2\" 2 1;\n"));
  auto m = mesh(*scene, "objShape");
  ASSERT_EQ(m->uvSets.size(), 2u);
  EXPECT_EQ(m->uvSets[0].u.size(), 6u);  // map1 untouched
  EXPECT_EQ(m->uvSets[1].name, "proj");
  EXPECT_EQ(m->uvSets[1].u.size(), 6u);
  expectUV(*m, 1, 1, 1, 1, 0);
  expectUV(*m, 0, 1, 1, 1, 0);
}

TEST(UVHistory, CylindricalProjectionWrapsFacesAcrossTheSeam) {
  // A ring of four quads about y at 45, 135, -135 and -45 degrees from +z.
  const double r = std::sqrt(0.5);
  const Points ring = {{r, 0, r}, {r, 0, -r}, {-r, 0, -r}, {-r, 0, r}, {r, 1, r}, {r, 1, -r}, {-r, 1, -r}, {-r, 1, r}};
  const Faces faces = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", ring, faces, {}, {}), "polyCylProj",
                                     "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[0:3]\";\n"
                                     "\tsetAttr \".pc\" -type \"double3\" 0 0.5 0;\n\tsetAttr \".ps\" -type \"double2\" 360 1;\n"));
  auto m = mesh(*scene, "objShape");
  ASSERT_EQ(m->uvSets.size(), 1u);
  EXPECT_EQ(m->uvSets[0].u.size(), 10u);  // eight, and the two seam corners again
  expectUV(*m, 0, 0, 0, 0.625, 0);
  expectUV(*m, 0, 0, 1, 0.875, 0);
  expectUV(*m, 0, 1, 1, 1.125, 0);  // -135 degrees taken as 225 on the face that spans the seam
  expectUV(*m, 0, 1, 2, 1.125, 1);
  expectUV(*m, 0, 2, 0, 0.125, 0);  // the same vertex on the next face stays at -135
  expectUV(*m, 0, 3, 0, 0.375, 0);
}

TEST(UVHistory, SphericalProjectionMapsLongitudeAndLatitude) {
  const double r = std::sqrt(0.5);
  const Points pts = {{0, 0, 1}, {1, 0, 0}, {r, r, 0}, {0, r, r}};
  auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", pts, {{0, 1, 2, 3}}, {}, {}), "polySphProj",
                                     "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[0]\";\n"));
  auto m = mesh(*scene, "objShape");
  const UVs want = {{0.5, 0.5}, {1, 0.5}, {1, 1}, {0.5, 1}};  // default sweeps 180 x 90
  for (int k = 0; k < 4; ++k) expectUV(*m, 0, 0, k, want[size_t(k)][0], want[size_t(k)][1]);
}

TEST(UVHistory, SolverNodesKeepTheirInputUVsWithOneWarning) {
  for (const char* type : {"polyLayoutUV", "polyAutoProj", "Unfold3DUnfold"}) {
    SCOPED_TRACE(type);
    auto scene = readScene(throughNode(strip(), type, "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n"));
    auto m = mesh(*scene, "objShape");
    EXPECT_EQ(m->uvSets[0].u, std::vector<float>({0, 0.5f, 0.5f, 0, 1, 1}));
    mse::eval::clearCache(*scene);
    mesh(*scene, "objShape");
    EXPECT_EQ(warningsWith(*scene, "op: the UVs of " + std::string(type)), 1u);
  }
}
