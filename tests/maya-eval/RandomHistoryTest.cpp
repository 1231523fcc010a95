// Random chains of the computed node types with random attribute values, components
// past the mesh among them, on the primitives: whatever comes out is a sound mesh (valid
// tables, finite points, no face through a vertex twice) and evaluating never fails
// hard. Seeds are fixed.
#include "EvalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

using namespace evaltest;

namespace {

class Chain {
 public:
  explicit Chain(uint32_t seed) : m_rng(seed) {}

  std::string scene() {
    std::string s = "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n";
    const char* creators[] = {"polyCube", "polySphere", "polyCylinder", "polyCone", "polyTorus", "polyPlane"};
    s += "createNode " + std::string(creators[pick(6)]) + " -n \"n0\";\n";
    s += "\tsetAttr \".sa\" " + std::to_string(3 + pick(6)) + ";\n\tsetAttr \".sh\" " + std::to_string(1 + pick(4)) + ";\n";
    s += "\tsetAttr \".sw\" " + std::to_string(1 + pick(3)) + ";\n";
    std::string prev = "n0.out";
    const int steps = 1 + int(pick(6));
    for (int i = 1; i <= steps; ++i) {
      const std::string n = "n" + std::to_string(i);
      switch (pick(21)) {
        case 0:
          s += "createNode polyTweak -n \"" + n + "\";\n\tsetAttr \".tk[" + std::to_string(pick(40)) +
               "]\" -type \"float3\" " + num() + " " + num() + " " + num() + " ;\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 1:
          s += "createNode deleteComponent -n \"" + n + "\";\n\tsetAttr \".dc\" -type \"componentList\" 1 \"" +
               comp() + "\";\n";
          s += link(prev, n + ".ig"), prev = n + ".og";
          break;
        case 2:
          s += "createNode polyTriangulate -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"f[" +
               range() + "]\";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 3:
          s += "createNode polyMergeVert -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"vtx[" +
               range() + "]\";\n\tsetAttr \".d\" " + std::to_string(double(pick(100)) / 50) + ";\n";
          if (pick(2)) s += "\tsetAttr \".mtc\" -type \"componentList\" 1 \"vtx[" + std::to_string(pick(30)) + "]\";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 4:
          s += "createNode transformGeometry -n \"" + n + "\";\n\tsetAttr \".txf\" -type \"matrix\" " + num() +
               " 0 0 0 0 " + num() + " 0 0 0 0 " + num() + " 0 " + num() + " 0 0 1;\n";
          if (pick(2)) s += "\tsetAttr \".itf\" yes;\n";
          s += link(prev, n + ".ig"), prev = n + ".og";
          break;
        case 5:
          s += "createNode polySeparate -n \"" + n + "\";\n";
          s += link(prev, n + ".ip"), prev = n + ".out[" + std::to_string(pick(3)) + "]";
          break;
        case 6:
          s += "createNode groupParts -n \"" + n + "\";\n\tsetAttr \".ic\" -type \"componentList\" 1 \"f[" + range() +
               "]\";\n\tsetAttr \".gi\" " + std::to_string(pick(3)) + ";\n";
          s += link(prev, n + ".ig"), prev = n + ".og";
          break;
        case 8: {
          const int count = 2 + int(pick(4));
          std::string e = "\tsetAttr -s " + std::to_string(count) + " \".e[0:" + std::to_string(count - 1) + "]\"";
          std::string d = "\tsetAttr -s " + std::to_string(count) + " \".d[0:" + std::to_string(count - 1) + "]\"";
          for (int k = 0; k < count; ++k) {
            e += " " + std::to_string(double(pick(5)) / 4);
            d += " " + std::to_string(int64_t(INT32_MIN) + int64_t(pick(70)));
          }
          s += "createNode polySplit -n \"" + n + "\";\n" + e + ";\n" + d + ";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        }
        case 9:
          s += "createNode polySplitRing -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[" + range() +
               "]\";\n\tsetAttr \".wt\" " + std::to_string(double(pick(11)) / 10) + ";\n\tsetAttr \".re\" " +
               std::to_string(pick(60)) + ";\n";
          if (pick(2)) s += "\tsetAttr \".stp\" 2;\n\tsetAttr \".div\" " + std::to_string(1 + pick(3)) + ";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 10:
          s += "createNode polyExtrudeFace -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"f[" +
               range() + "]\";\n\tsetAttr \".ltz\" " + num() + ";\n\tsetAttr \".dv\" " + std::to_string(1 + pick(3)) +
               ";\n\tsetAttr \".off\" " + num() + ";\n\tsetAttr \".twt\" " + num() + ";\n";
          if (pick(2)) s += "\tsetAttr \".kft\" no;\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 11:
          s += "createNode polyExtrudeEdge -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[" +
               range() + "]\";\n\tsetAttr \".ltz\" " + num() + ";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 12:
          s += "createNode polyDelEdge -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[" + range() +
               "]\";\n";
          if (pick(2)) s += "\tsetAttr \".cv\" yes;\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 13:
          s += std::string("createNode ") + (pick(2) ? "polySplitVert" : "polySplitEdge") + " -n \"" + n +
               "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"" + comp() + "\";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 14:
          s += "createNode polyMirror -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n"
               "\tsetAttr \".a\" " + std::to_string(pick(3)) + ";\n\tsetAttr \".p\" -type \"double3\" " + num() +
               " " + num() + " " + num() + ";\n\tsetAttr \".mtt\" 1;\n\tsetAttr \".mt\" " +
               std::to_string(double(pick(10)) / 5) + ";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 15:
          s += "createNode polySmoothFace -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n";
          if (pick(2)) s += "\tsetAttr \".kb\" no;\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 16:
          s += "createNode polyBevel3 -n \"" + n + "\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[" + range() +
               "]\";\n\tsetAttr \".oaf\" yes;\n\tsetAttr \".f\" " + std::to_string(double(pick(11)) / 10) + ";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 17:
          s += "createNode polyQuad -n \"" + n + "\";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 18:
          s += "createNode polyAppendVertex -n \"" + n + "\";\n\tsetAttr -s 1 \".v[0]\" -type \"float3\" " + num() + " " +
               num() + " " + num() + ";\n\tsetAttr -s 3 \".d[0:2]\" " + std::to_string(pick(30)) + " -1 " +
               std::to_string(pick(30)) + ";\n";
          s += link(prev, n + ".ip"), prev = n + ".out";
          break;
        case 19:
          s += std::string("createNode ") + (pick(2) ? "softMod" : "cluster") + " -n \"" + n +
               "\";\n\tsetAttr \".ma\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 " + num() + " " + num() + " " + num() +
               " 1;\n\tsetAttr \".fr\" " + num() + ";\n";
          s += link(prev, n + ".ip[0].ig"), prev = n + ".og[0]";
          break;
        default:
          s += "createNode tweak -n \"" + n + "\";\n\tsetAttr \".vl[0].vt[" + std::to_string(pick(40)) +
               "]\" -type \"float3\" " + num() + " " + num() + " " + num() + " ;\n";
          if (pick(2)) s += "\tsetAttr \".rtw\" no;\n";
          s += link(prev, n + ".ip[0].ig"), prev = n + ".og[0]";
          break;
      }
    }
    return s + link(prev, "objShape.i");
  }

 private:
  uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(m_rng); }
  std::string num() { return std::to_string(double(int(pick(2001)) - 1000) / 250); }
  std::string range() {
    const uint32_t a = pick(60), b = a + pick(30);
    return std::to_string(a) + ":" + std::to_string(b);
  }
  std::string comp() {
    const char* kinds[] = {"f", "e", "vtx"};
    return std::string(kinds[pick(3)]) + "[" + range() + "]";
  }
  static std::string link(const std::string& from, const std::string& to) {
    return "connectAttr \"" + from + "\" \"" + to + "\";\n";
  }
  std::mt19937 m_rng;
};

}  // namespace

TEST(RandomHistory, EveryChainGivesASoundMesh) {
  size_t withFaces = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Chain chain(seed);
    const std::string text = chain.scene();
    SCOPED_TRACE("seed " + std::to_string(seed));
    auto scene = readScene(text);
    auto m = mesh(*scene, "objShape");
    std::string why;
    ASSERT_TRUE(m->validate(&why)) << why << "\n" << text;
    for (const mse::Float3& p : m->points)
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << text;
    for (size_t f = 0; f < m->faceCount(); ++f) {
      ASSERT_GE(m->faceSize(f), 3) << text;
      // No face passes a vertex twice: a mesh could not be made from it.
      std::vector<int32_t> v(m->faceVerts.begin() + m->faceStart(f), m->faceVerts.begin() + m->faceStart(f) + m->faceSize(f));
      std::sort(v.begin(), v.end());
      ASSERT_TRUE(std::adjacent_find(v.begin(), v.end()) == v.end()) << "face " << f << "\n" << text;
    }
    for (const auto& g : m->objectGroups)
      for (int32_t f : g.faces) ASSERT_TRUE(f >= 0 && size_t(f) < m->faceCount()) << text;
    withFaces += m->faceCount() > 0;
  }
  // Most chains keep some geometry; a test where none did would test nothing.
  EXPECT_GT(withFaces, 150u);
}
