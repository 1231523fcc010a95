// Point changes of polyTweak, the tweak deformer (relative and absolute, with its
// envelope) and a shape's own tweaks on top of its history.
#include "EvalFixture.h"

#include <gtest/gtest.h>

using namespace evaltest;

namespace {

const Points kQuad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

std::string deformed(const std::string& type, const std::string& attrs, const std::string& shapeAttrs = "") {
  return "createNode transform -n \"obj\";\n" + meshBlock("objShapeOrig", "obj", kQuad, {{0, 1, 2, 3}}, true) +
         "createNode mesh -n \"objShape\" -p \"obj\";\n" + shapeAttrs + "createNode " + type + " -n \"op\";\n" + attrs +
         (type == "polyTweak" ? "connectAttr \"objShapeOrig.o\" \"op.ip\";\nconnectAttr \"op.out\" \"objShape.i\";\n"
                              : "connectAttr \"objShapeOrig.w[0]\" \"op.ip[0].ig\";\n"
                                "connectAttr \"op.og[0]\" \"objShape.i\";\n");
}

}  // namespace

TEST(TweakHistory, PointChanges) {
  struct Case {
    const char* name;
    std::string scene;
    Points want;
  } cases[] = {
      {"polyTweak offsets", deformed("polyTweak", "\tsetAttr -s 2 \".tk\";\n\tsetAttr \".tk[1]\" -type \"float3\" 0 0 1 ;\n"
                                                  "\tsetAttr \".tk[3]\" -type \"float3\" 0.5 0 0 ;\n"),
       {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0.5, 1, 0}}},
      {"tweak relative", deformed("tweak", "\tsetAttr \".vl[0].vt[2]\" -type \"float3\" 0 1 0 ;\n"),
       {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 1, 0}}},
      {"tweak relative at half envelope",
       deformed("tweak", "\tsetAttr \".en\" 0.5;\n\tsetAttr \".vl[0].vt[2]\" -type \"float3\" 0 1 0 ;\n"),
       {{0, 0, 0}, {1, 0, 0}, {1, 1.5, 0}, {0, 1, 0}}},
      {"tweak absolute", deformed("tweak", "\tsetAttr \".rtw\" no;\n\tsetAttr \".vl[0].vt[2]\" -type \"float3\" 9 8 7 ;\n"),
       {{0, 0, 0}, {1, 0, 0}, {9, 8, 7}, {0, 1, 0}}},
      {"control points", deformed("tweak", "\tsetAttr \".pl[0].cp[0]\" -type \"float3\" 0 0 -1 ;\n"),
       {{0, 0, -1}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
      {"shape tweaks after the history",
       deformed("polyTweak", "\tsetAttr \".tk[1]\" -type \"float3\" 0 0 1 ;\n",
                "\tsetAttr \".pt[1]\" -type \"float3\" 0 0 2 ;\n"),
       {{0, 0, 0}, {1, 0, 3}, {1, 1, 0}, {0, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = readScene(c.scene);
    auto m = mesh(*scene, "objShape");
    expectPoints(*m, c.want);
    EXPECT_EQ(faces(*m), (Faces{{0, 1, 2, 3}}));
  }
}

TEST(TweakHistory, NodeStateOfAHistoryNode) {
  // HasNoEffect passes the input through, Blocking lets nothing through.
  const std::string tweak = "\tsetAttr -s 1 \".tk\";\n\tsetAttr \".tk[1]\" -type \"float3\" 0 0 1 ;\n";
  auto passing = readScene(deformed("polyTweak", tweak + "\tsetAttr \".nds\" 1;\n"));
  expectPoints(*mesh(*passing, "objShape"), kQuad);
  auto deformer = readScene(deformed("tweak", "\tsetAttr \".nds\" 1;\n\tsetAttr \".vl[0].vt[2]\" -type \"float3\" 0 1 0 ;\n"));
  expectPoints(*mesh(*deformer, "objShape"), kQuad);
  auto blocking = readScene(deformed("polyTweak", tweak + "\tsetAttr \".nds\" 2;\n"));
  EXPECT_EQ(mesh(*blocking, "objShape")->faceCount(), 0u);
  EXPECT_EQ(warningsWith(*blocking, "block evaluation"), 1u);
}
