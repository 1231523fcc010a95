// The UV, edge smoothing and colour nodes leave points and faces as they are; only the
// solver nodes warn (they keep their input UVs).
#include "EvalFixture.h"

#include <gtest/gtest.h>

using namespace evaltest;

TEST(PassThrough, GeometryIsUnchanged) {
  const Points pts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
  const Faces fcs = {{0, 1, 2, 3}, {1, 4, 5, 2}};
  struct Case {
    const char* type;
    const char* in;
    const char* out;
  } cases[] = {{"polyTweakUV", "ip", "out"},    {"polyPlanarProj", "ip", "out"}, {"polyAutoProj", "ip", "out"},
               {"polyCylProj", "ip", "out"},    {"polySphProj", "ip", "out"},    {"polyMapCut", "ip", "out"},
               {"polyMapSew", "ip", "out"},     {"polyMapSewMove", "ip", "out"}, {"polyLayoutUV", "ip", "out"},
               {"polySoftEdge", "ip", "out"},   {"polyMapDel", "ip", "out"},     {"polyColorPerVertex", "ip", "out"},
               {"polyNormalPerVertex", "ip", "out"}, {"createColorSet", "ig", "og"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto scene = readScene("createNode transform -n \"src\";\n" + meshBlock("srcShape", "src", pts, fcs, true) +
                           "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n"
                           "createNode " + c.type + " -n \"op\";\n"
                           "connectAttr \"srcShape.o\" \"op." + c.in + "\";\n"
                           "connectAttr \"op." + c.out + "\" \"objShape.i\";\n");
    auto m = mesh(*scene, "objShape");
    expectPoints(*m, pts);
    EXPECT_EQ(faces(*m), fcs);
    const bool solver = std::string(c.type) == "polyAutoProj" || std::string(c.type) == "polyLayoutUV";
    EXPECT_EQ(scene->report.warnings.size(), solver ? 1u : 0u) << c.type;
  }
}
