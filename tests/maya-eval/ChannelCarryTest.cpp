// The computes of the component plumbing, the topology edits and the deformers carry a
// mesh's UVs, colours, edge smoothing and object groups with the faces they keep.
#include "UVFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace evaltest;

namespace {

// The strip with UVs (x / 2, y), edge 1-2 soft and the others hard, vertex 0 red in
// colour set "paint", and face 1 in object group 7, ending at node "last".
std::string channelSource() {
  return "createNode transform -n \"src\";\n" +
         uvMeshBlock("srcShape", "src", stripPoints(), stripFaces(), stripUVs(), stripFaces()) +
         "createNode polySoftEdge -n \"soft\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[1]\";\n\tsetAttr \".a\" 180;\n"
         "createNode polyColorPerVertex -n \"paint\";\n\tsetAttr \".cn\" -type \"string\" \"paint\";\n"
         "\tsetAttr \".vclr[0].vrgb\" -type \"float3\" 1 0 0;\n"
         "createNode groupId -n \"gid\";\n\tsetAttr \".id\" 7;\n"
         "createNode groupParts -n \"last\";\n\tsetAttr \".ic\" -type \"componentList\" 1 \"f[1]\";\n"
         "connectAttr \"srcShape.o\" \"soft.ip\";\nconnectAttr \"soft.out\" \"paint.ip\";\n"
         "connectAttr \"paint.out\" \"last.ig\";\nconnectAttr \"gid.id\" \"last.gi\";\n";
}

bool near(float a, double b) { return std::fabs(double(a) - b) < 1e-5; }

// Checks the channels against the strip's layout, its points moved by (dx, 0, 0).
void expectChannels(const mse::MeshData& m, double dx, bool groups = true) {
  ASSERT_GT(m.faceCount(), 0u);
  ASSERT_EQ(m.uvSets.size(), 1u);
  const auto& uv = m.uvSets[0];
  ASSERT_EQ(uv.ids.size(), m.faceVertexCount());
  ASSERT_EQ(m.colorSets.size(), 1u);
  const auto& cs = m.colorSets[0];
  ASSERT_EQ(cs.ids.size(), m.faceVertexCount());
  for (size_t k = 0; k < m.faceVertexCount(); ++k) {
    const mse::Float3 p = m.points[size_t(m.faceVerts[k])];
    ASSERT_GE(uv.ids[k], 0);
    EXPECT_TRUE(near(uv.u[size_t(uv.ids[k])], (p.x - dx) / 2) && near(uv.v[size_t(uv.ids[k])], p.y)) << "face-vertex " << k;
    const bool red = near(p.x, dx) && near(p.y, 0);
    EXPECT_EQ(cs.ids[k] >= 0, red) << "face-vertex " << k;
    if (red && cs.ids[k] >= 0) EXPECT_EQ(cs.rgba[size_t(cs.ids[k]) * 4], 1.0f);
  }
  for (const auto& e : m.edges) {
    const mse::Float3 a = m.points[size_t(e.v0)], b = m.points[size_t(e.v1)];
    const bool shared = near(a.x, dx + 1) && near(b.x, dx + 1);
    if (shared) EXPECT_TRUE(e.smooth) << "the soft edge";
    const bool border = near(a.y, b.y) && near(a.y, 0) && std::fabs(a.x - b.x) > 0.5f && std::min(a.x, b.x) < dx + 0.5;
    if (border) EXPECT_FALSE(e.smooth) << "a hard edge";
  }
  if (!groups) return;
  const auto it = std::find_if(m.objectGroups.begin(), m.objectGroups.end(), [](const auto& g) { return g.id == 7; });
  ASSERT_NE(it, m.objectGroups.end());
  for (size_t f = 0; f < m.faceCount(); ++f) {
    double cx = 0;
    for (int k = 0; k < m.faceSize(f); ++k) cx += m.points[size_t(m.faceVerts[size_t(m.faceStart(f) + k)])].x;
    cx /= m.faceSize(f);
    const bool member = std::binary_search(it->faces.begin(), it->faces.end(), int32_t(f));
    EXPECT_EQ(member, cx > dx + 1) << "face " << f;
  }
}

}  // namespace

TEST(ChannelCarry, ThroughEveryMeshCompute) {
  struct Case {
    const char* what;
    std::string nodes;  // ends connected to objShape.i
    double dx;
    size_t faces;
  } cases[] = {
      {"groupParts only", "connectAttr \"last.og\" \"objShape.i\";\n", 0, 2},
      {"polyTriangulate",
       "createNode polyTriangulate -n \"op\";\nconnectAttr \"last.og\" \"op.ip\";\nconnectAttr \"op.out\" \"objShape.i\";\n", 0, 4},
      {"polyMergeVert",
       "createNode polyMergeVert -n \"op\";\n\tsetAttr \".d\" 0.001;\nconnectAttr \"last.og\" \"op.ip\";\n"
       "connectAttr \"op.out\" \"objShape.i\";\n", 0, 2},
      {"transformGeometry",
       "createNode transformGeometry -n \"op\";\n\tsetAttr \".txf\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 5 0 0 1;\n"
       "connectAttr \"last.og\" \"op.ig\";\nconnectAttr \"op.og\" \"objShape.i\";\n", 5, 2},
      {"polyTweak",
       "createNode polyTweak -n \"op\";\n\tsetAttr \".tk[4]\" -type \"float3\" 0 0 1;\nconnectAttr \"last.og\" \"op.ip\";\n"
       "connectAttr \"op.out\" \"objShape.i\";\n", 0, 2},
      {"tweak deformer",
       "createNode tweak -n \"op\";\n\tsetAttr \".vl[0].vt[5]\" -type \"float3\" 0 0 1;\nconnectAttr \"last.og\" \"op.ip[0].ig\";\n"
       "connectAttr \"op.og[0]\" \"objShape.i\";\n", 0, 2},
      {"polySeparate of one shell",
       "createNode polySeparate -n \"op\";\nconnectAttr \"last.og\" \"op.ip\";\nconnectAttr \"op.out[0]\" \"objShape.i\";\n", 0, 2},
      {"polyMapCut, then polyMapSew back",
       "createNode polyMapCut -n \"cut\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[1]\";\n"
       "createNode polyMapSew -n \"op\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[1]\";\n"
       "connectAttr \"last.og\" \"cut.ip\";\nconnectAttr \"cut.out\" \"op.ip\";\nconnectAttr \"op.out\" \"objShape.i\";\n", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = readScene(channelSource() + "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n" + c.nodes);
    auto m = mesh(*scene, "objShape");
    EXPECT_EQ(m->faceCount(), c.faces);
    expectChannels(*m, c.dx);
    EXPECT_TRUE(scene->report.warnings.empty()) << scene->report.warnings.front();
  }
}

TEST(ChannelCarry, DeletedFacesTakeTheirChannelsAndUniteJoinsSetsByName) {
  {
    auto scene = readScene(channelSource() +
                           "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n"
                           "createNode deleteComponent -n \"op\";\n\tsetAttr \".dc\" -type \"componentList\" 1 \"f[0]\";\n"
                           "connectAttr \"last.og\" \"op.ig\";\nconnectAttr \"op.og\" \"objShape.i\";\n");
    auto m = mesh(*scene, "objShape");
    ASSERT_EQ(m->faceCount(), 1u);
    // The second face's UVs remain (ids into the unchanged UV array); no red vertex is left.
    EXPECT_EQ(uvAt(*m, 0, 0, 1), (std::array<double, 2>{1, 0}));
    for (int32_t id : m->colorSets.at(0).ids) EXPECT_EQ(id, -1);
    EXPECT_EQ(m->objectGroups.at(0).faces, std::vector<int32_t>{0});
  }
  // Two copies united: UVs and colours of both, edges keep their smoothing.
  auto scene = readScene(channelSource() +
                         "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n"
                         "createNode transformGeometry -n \"moved\";\n"
                         "\tsetAttr \".txf\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 4 1;\n"
                         "createNode polyUnite -n \"op\";\n"
                         "connectAttr \"last.og\" \"moved.ig\";\nconnectAttr \"last.og\" \"op.ip[0]\";\n"
                         "connectAttr \"moved.og\" \"op.ip[1]\";\nconnectAttr \"op.out\" \"objShape.i\";\n");
  auto m = mesh(*scene, "objShape");
  ASSERT_EQ(m->faceCount(), 4u);
  ASSERT_EQ(m->uvSets.size(), 1u);
  EXPECT_EQ(m->uvSets[0].u.size(), 12u);
  EXPECT_EQ(uvIdsOf(*m, 0, 2), (std::vector<int32_t>{6, 7, 8, 9}));
  ASSERT_EQ(m->colorSets.size(), 1u);
  EXPECT_EQ(m->colorSets[0].name, "paint");
  size_t soft = 0;
  for (const auto& e : m->edges) soft += e.smooth;
  EXPECT_EQ(soft, 2u);
}
