// blendShape: stored target offsets with their component lists, in-between items, target
// and base weights, live target meshes.
#include "EvalFixture.h"

#include <gtest/gtest.h>

using namespace evaltest;

namespace {

const Points kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Target 0 moves points 1 and 2 up by (0, 0, 1) at weight 1; `more` adds attributes.
std::string blended(const std::string& weight, const std::string& more) {
  return "createNode transform -n \"obj\";\n" + meshBlock("objShapeOrig", "obj", kQuad, {{0, 1, 2, 3}}, true) +
         "createNode mesh -n \"objShape\" -p \"obj\";\n"
         "createNode blendShape -n \"blend\";\n"
         "\tsetAttr \".w[0]\" " + weight + ";\n"
         "\tsetAttr \".it[0].itg[0].iti[6000].ipt\" -type \"pointArray\" 2 0 0 1 1 0 0 1 1 ;\n"
         "\tsetAttr \".it[0].itg[0].iti[6000].ict\" -type \"componentList\" 1 \"vtx[1:2]\";\n" + more +
         "connectAttr \"objShapeOrig.w[0]\" \"blend.ip[0].ig\";\nconnectAttr \"blend.og[0]\" \"objShape.i\";\n";
}

double z(const mse::MeshData& m, size_t i) { return m.points.at(i).z; }

}  // namespace

TEST(BlendShape, WeightsAndInBetweens) {
  // An in-between at weight 0.5 (item 5500) moving the points by 0.8 instead of 0.5.
  const std::string inBetween =
      "\tsetAttr \".it[0].itg[0].iti[5500].ipt\" -type \"pointArray\" 2 0 0 0.8 1 0 0 0.8 1 ;\n"
      "\tsetAttr \".it[0].itg[0].iti[5500].ict\" -type \"componentList\" 1 \"vtx[1:2]\";\n";
  struct Case {
    const char* weight;
    std::string more;
    double z1;
  } cases[] = {
      {"1", "", 1},       {"0.25", "", 0.25},  {"0", "", 0},
      {"2", "", 2},       // past the last item the offsets scale on
      {"0.25", inBetween, 0.4},   // halfway to the in-between
      {"0.75", inBetween, 0.9},   // halfway from the in-between to the full target
      {"1", "\tsetAttr \".en\" 0.5;\n", 0.5},
      // a weight keyed 0 at frame 0 and 1 at frame 10, read at frame 3 (stored 1 ignored)
      {"1", "createNode animCurveTU -n \"blend_w0\";\n\tsetAttr -s 2 \".ktv[0:1]\"  0 0 10 1;\n"
            "\tsetAttr -s 2 \".kit[0:1]\" 2 2;\n\tsetAttr -s 2 \".kot[0:1]\" 2 2;\n"
            "connectAttr \"blend_w0.o\" \"blend.w[0]\";\nselect -ne :time1;\n\tsetAttr \".o\" 3;\n", 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.weight) + c.more);
    auto scene = readScene(blended(c.weight, c.more));
    auto m = mesh(*scene, "objShape");
    ASSERT_EQ(m->points.size(), 4u);
    EXPECT_NEAR(z(*m, 0), 0, 1e-6);
    EXPECT_NEAR(z(*m, 1), c.z1, 1e-6);
    EXPECT_NEAR(z(*m, 2), c.z1, 1e-6);
    EXPECT_NEAR(z(*m, 3), 0, 1e-6);
  }
}

TEST(BlendShape, TargetAndBaseWeightsPerPoint) {
  auto scene = readScene(blended("1", "\tsetAttr \".it[0].itg[0].tw[1]\" 0.5;\n"
                                      "\tsetAttr \".it[0].bw[2]\" 0.25;\n"));
  auto m = mesh(*scene, "objShape");
  EXPECT_NEAR(z(*m, 1), 0.5, 1e-6);
  EXPECT_NEAR(z(*m, 2), 0.25, 1e-6);
}

TEST(BlendShape, LiveTargetMesh) {
  const Points raised = {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
  std::string s = "createNode transform -n \"obj\";\n" + meshBlock("objShapeOrig", "obj", kQuad, {{0, 1, 2, 3}}, true) +
                  "createNode mesh -n \"objShape\" -p \"obj\";\n"
                  "createNode transform -n \"target\";\n" + meshBlock("targetShape", "target", raised, {{0, 1, 2, 3}}) +
                  "createNode blendShape -n \"blend\";\n\tsetAttr \".w[0]\" 0.5;\n"
                  "connectAttr \"targetShape.w[0]\" \"blend.it[0].itg[0].iti[6000].igt\";\n"
                  "connectAttr \"objShapeOrig.w[0]\" \"blend.ip[0].ig\";\nconnectAttr \"blend.og[0]\" \"objShape.i\";\n";
  auto scene = readScene(s);
  auto m = mesh(*scene, "objShape");
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(z(*m, i), 1, 1e-6) << i;
}
