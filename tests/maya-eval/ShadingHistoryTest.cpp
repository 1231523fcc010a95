// Edge smoothing, normal and colour nodes of construction history on small meshes:
// polySoftEdge, polyNormal, polyNormalPerVertex, createColorSet, polyColorPerVertex.
#include "UVFixture.h"

#include <gtest/gtest.h>

using namespace evaltest;

namespace {

// Three quads: the first two flat in xy, the third folded up 90 degrees at x = 2.
const Points kFold = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {2, 0, 1}, {2, 1, 1}};
const Faces kFoldFaces = {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}};

bool smoothBetween(const mse::MeshData& m, int32_t a, int32_t b) {
  for (const auto& e : m.edges)
    if ((e.v0 == a && e.v1 == b) || (e.v0 == b && e.v1 == a)) return e.smooth;
  ADD_FAILURE() << "no edge " << a << "-" << b;
  return false;
}

}  // namespace

TEST(ShadingHistory, SoftEdgeByAngle) {
  struct Case {
    const char* angle;
    const char* edges;
    bool flat, fold, border;  // edges 1-2, 4-5 and 0-1 after the node
  } cases[] = {{"30", "e[*]", true, false, true},   {"0", "e[*]", false, false, false},
               {"180", "e[*]", true, true, true},   {"91", "e[*]", true, true, true},
               {"30", "e[1]", true, false, false}};  // only 1-2: the rest stays hard
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.angle) + " " + c.edges);
    auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", kFold, kFoldFaces, {}, {}), "polySoftEdge",
                                       std::string("\tsetAttr \".ics\" -type \"componentList\" 1 \"") + c.edges + "\";\n" +
                                           "\tsetAttr \".a\" " + c.angle + ";\n"));
    auto m = mesh(*scene, "objShape");
    EXPECT_EQ(smoothBetween(*m, 1, 2), c.flat);
    EXPECT_EQ(smoothBetween(*m, 4, 5), c.fold);
    EXPECT_EQ(smoothBetween(*m, 0, 1), c.border);
  }
}

TEST(ShadingHistory, NormalModesTurnFacesWithTheirUVs) {
  // Strip of three quads whose middle one is wound against the others.
  const Points pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {3, 1, 0}};
  const Faces mixed = {{0, 1, 2, 3}, {1, 2, 5, 4}, {4, 6, 7, 5}};
  const Faces agreed = {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}};
  struct Case {
    const char* what;
    const Faces* in;
    const char* comps;
    int mode;
    Faces want;
  } cases[] = {
      {"reverse one", &agreed, "f[1]", 0, {{0, 1, 2, 3}, {1, 2, 5, 4}, {4, 6, 7, 5}}},
      {"conform to the majority", &mixed, "f[0:2]", 2, {{0, 1, 2, 3}, {1, 4, 5, 2}, {4, 6, 7, 5}}},
      {"reverse and propagate", &agreed, "f[0]", 1, {{0, 3, 2, 1}, {1, 2, 5, 4}, {4, 5, 7, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UVs uvs;
    for (const auto& p : pts) uvs.push_back({p[0] / 3, p[1]});
    auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", pts, *c.in, uvs, *c.in), "polyNormal",
                                       std::string("\tsetAttr \".ics\" -type \"componentList\" 1 \"") + c.comps +
                                           "\";\n\tsetAttr \".nm\" " + std::to_string(c.mode) + ";\n"));
    auto m = mesh(*scene, "objShape");
    EXPECT_EQ(faces(*m), c.want);
    for (size_t f = 0; f < m->faceCount(); ++f) EXPECT_EQ(uvIdsOf(*m, 0, f), face(*m, f));  // UVs follow their corners
  }
}

TEST(ShadingHistory, NormalPerVertexLocksNormals) {
  auto scene = readScene(throughNode(uvMeshBlock("srcShape", "src", stripPoints(), stripFaces(), {}, {}), "polyNormalPerVertex",
                                     "\tsetAttr \".npvx.vn[1].nxyz\" -type \"float3\" 0 0 2;\n"
                                     "\tsetAttr \".npvx.vn[2].vfnl[1].fnxy\" -type \"float3\" 1 0 0;\n"
                                     "\tsetAttr \".npvx.vn[40].nxyz\" -type \"float3\" 0 1 0;\n"));
  auto m = mesh(*scene, "objShape");
  ASSERT_EQ(m->userNormals.size(), 8u);
  const mse::Float3 none{mse::MeshData::kNoNormal, mse::MeshData::kNoNormal, mse::MeshData::kNoNormal};
  EXPECT_EQ(m->userNormals[1], (mse::Float3{0, 0, 1}));  // vertex 1 on face 0, normalised
  EXPECT_EQ(m->userNormals[4], (mse::Float3{0, 0, 1}));  // and on face 1
  EXPECT_EQ(m->userNormals[7], (mse::Float3{1, 0, 0}));  // vertex 2 on face 1 only
  EXPECT_EQ(m->userNormals[2], none);
  EXPECT_EQ(m->userNormals[0], none);
  EXPECT_EQ(warningsWith(*scene, "op: 1 normals name vertices"), 1u);
}

TEST(ShadingHistory, ColorSetsAndVertexColors) {
  const std::string src = uvMeshBlock("srcShape", "src", stripPoints(), stripFaces(), {}, {});
  auto scene = readScene(
      "createNode transform -n \"src\";\n" + src +
      "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n"
      "createNode createColorSet -n \"ccs\";\n\tsetAttr \".colos\" -type \"string\" \"paint\";\n\tsetAttr \".rprt\" 3;\n"
      "createNode polyColorPerVertex -n \"pcv\";\n\tsetAttr \".cn\" -type \"string\" \"paint\";\n"
      "\tsetAttr \".vclr[0].vrgb\" -type \"float3\" 1 0 0;\n\tsetAttr \".vclr[0].vxal\" 0.5;\n"
      "\tsetAttr \".vclr[1].vfcl[1].frgb\" -type \"float3\" 0 1 0;\n"
      "\tsetAttr \".vclr[2].vrgb\" -type \"float3\" 0 0 1;\n\tsetAttr \".vclr[2].vfcl[1].frgb\" -type \"float3\" 1 1 0;\n"
      "\tsetAttr \".vclr[9].vrgb\" -type \"float3\" 1 1 1;\n"
      "connectAttr \"srcShape.o\" \"ccs.ig\";\nconnectAttr \"ccs.og\" \"pcv.ip\";\nconnectAttr \"pcv.out\" \"objShape.i\";\n");
  auto m = mesh(*scene, "objShape");
  ASSERT_EQ(m->colorSets.size(), 1u);
  const auto& cs = m->colorSets[0];
  EXPECT_EQ(cs.name, "paint");
  EXPECT_EQ(m->currentColorSet, "paint");
  EXPECT_EQ(cs.representation, mse::ColorRep::RGB);
  ASSERT_EQ(cs.ids.size(), 8u);
  auto colour = [&](size_t fv) {
    const int32_t id = cs.ids[fv];
    return id < 0 ? std::vector<float>{} : std::vector<float>(cs.rgba.begin() + id * 4, cs.rgba.begin() + id * 4 + 4);
  };
  EXPECT_EQ(colour(0), (std::vector<float>{1, 0, 0, 0.5f}));  // vertex 0, face 0
  EXPECT_EQ(colour(1), std::vector<float>{});                  // vertex 1 has a colour on face 1 only
  EXPECT_EQ(colour(4), (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(colour(2), (std::vector<float>{0, 0, 1, 1}));     // vertex 2 on face 0: its all-faces colour
  EXPECT_EQ(colour(7), (std::vector<float>{1, 1, 0, 1}));     // on face 1: its face colour
  EXPECT_EQ(cs.colorCount(), 4u);
  EXPECT_EQ(warningsWith(*scene, "pcv: 1 colours"), 1u);
}
