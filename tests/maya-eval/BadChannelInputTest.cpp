// Bad values on the UV, normal and colour nodes: components past the mesh, UV ids past
// the UV array, infinite and huge numbers, empty extents. The mesh still evaluates with
// its faces, and what a node cannot use is reported, never read outside an array.
#include "UVFixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace evaltest;

TEST(BadChannelInput, NodesSurviveBadValues) {
  struct Case {
    const char* type;
    std::string attrs;
    const char* warning;  // part of the expected warning, or empty
  } cases[] = {
      {"polyTweakUV", "\tsetAttr \".uvtk[0]\" -type \"float2\" 1e309 0;\n\tsetAttr \".uvtk[1]\" -type \"float2\" 1e300 -1e300;\n",
       "UV offsets"},
      {"polyMapCut", "\tsetAttr \".ics\" -type \"componentList\" 2 \"e[1]\" \"e[7:2000000000]\";\n", "components name"},
      {"polyMapSew", "\tsetAttr \".ics\" -type \"componentList\" 1 \"e[99]\";\n", "components name"},
      {"polyMapSewMove", "\tsetAttr \".ics\" -type \"componentList\" 1 \"e[*]\";\n\tsetAttr \".nf\" -5;\n\tsetAttr \".lps\" yes;\n", ""},
      {"polyMapDel", "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[5:9]\";\n", "components name"},
      {"polyPlanarProj", "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n\tsetAttr \".ps\" -type \"double2\" 0 0;\n",
       "no extent"},
      {"polyPlanarProj",
       "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[0:40]\";\n\tsetAttr \".pc\" -type \"double3\" 1e308 -1e308 1e309;\n"
       "\tsetAttr \".ro\" -type \"double3\" 1e300 0 0;\n\tsetAttr \".ix\" -type \"matrix\" 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0;\n"
       "\tsetAttr \".ws\" yes;\n",
       "cannot be inverted"},
      {"polyPlanarProj", "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n\tsetAttr \".pc\" -type \"double3\" 1e200 0 0;\n",
       "not finite numbers"},
      {"polyCylProj", "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n\tsetAttr \".ps\" -type \"double2\" 0 1;\n", "no extent"},
      {"polySphProj", "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n\tsetAttr \".pc\" -type \"double3\" 1 0 0;\n", ""},
      {"polySoftEdge", "\tsetAttr \".ics\" -type \"componentList\" 1 \"e[3:300]\";\n\tsetAttr \".a\" 1e300;\n", "components name"},
      {"polySoftEdge", "\tsetAttr \".ics\" -type \"componentList\" 1 \"e[*]\";\n\tsetAttr \".a\" -5;\n", ""},
      {"polyNormal", "\tsetAttr \".ics\" -type \"componentList\" 1 \"f[1:50]\";\n\tsetAttr \".nm\" 99;\n", "components name"},
      {"polyNormalPerVertex",
       "\tsetAttr \".npvx.vn[0].nxyz\" -type \"float3\" 0 0 0;\n\tsetAttr \".npvx.vn[1].nxyz\" -type \"float3\" 1e30 1e30 0;\n"
       "\tsetAttr \".npvx.vn[2].vfnl[77].fnxy\" -type \"float3\" 0 1 0;\n",
       ""},
      {"polyColorPerVertex",
       "\tsetAttr \".vclr[0].vfcl[9].frgb\" -type \"float3\" 1 0 0;\n\tsetAttr \".vclr[60].vrgb\" -type \"float3\" 1e309 0 0;\n"
       "\tsetAttr \".vclr[1].vrgb\" -type \"float3\" 1e309 -1e309 0;\n\tsetAttr \".clam\" yes;\n",
       "colours name"},
  };
  // UV ids past the six UVs in the second face.
  const std::string src = uvMeshBlock("srcShape", "src", stripPoints(), stripFaces(), stripUVs(), {{0, 1, 2, 3}, {1, 40, 41, 2}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + ": " + c.attrs);
    auto scene = readScene(throughNode(src, c.type, c.attrs));
    auto m = mesh(*scene, "objShape");
    EXPECT_EQ(m->faceCount(), 2u);
    std::string why;
    EXPECT_TRUE(m->validate(&why)) << why;
    for (const auto& s : m->uvSets) {
      ASSERT_TRUE(s.ids.empty() || s.ids.size() == m->faceVertexCount());
      for (int32_t id : s.ids) EXPECT_LT(id, int32_t(s.u.size()));
      EXPECT_EQ(s.u.size(), s.v.size());
    }
    for (const auto& s : m->colorSets) {
      for (int32_t id : s.ids) EXPECT_LT(id, int32_t(s.colorCount()));
      for (float x : s.rgba) EXPECT_FALSE(std::isnan(x));
      if (s.clamped)
        for (float x : s.rgba) EXPECT_TRUE(x >= 0 && x <= 1);
    }
    for (const auto& n : m->userNormals)
      if (n.x != mse::MeshData::kNoNormal) EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-5);
    if (*c.warning) EXPECT_EQ(warningsWith(*scene, c.warning), 1u) << (scene->report.warnings.empty() ? "" : scene->report.warnings.front());
    for (const auto& s : m->uvSets)
      for (size_t i = 0; i < s.u.size(); ++i) EXPECT_TRUE(std::isfinite(s.u[i]) && std::isfinite(s.v[i])) << "UV " << i;
  }
}
