// skinCluster: linear blend skinning at the saved pose, weights in the sparse form Maya
// writes, the geometry matrix, the normalisation modes, and influences whose pose is
// unknown or missing.
#include "EvalFixture.h"

#include "engine/Report.h"
#include "engine/Schemas.h"
#include "engine/TransformMath.h"
#include "ma/MaReader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace evaltest;

namespace {

// A strip of two quads along X, bound to joint1 (origin) and joint2 (at x = 2). Points at
// x = 0 follow joint1, at x = 3 joint2, at x = 2 half and half.
const Points kStrip = {{0, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {2, 1, 0}, {3, 1, 0}};
const Faces kStripFaces = {{0, 1, 4, 3}, {1, 2, 5, 4}};

struct Rig {
  std::string joint2 = "\tsetAttr \".r\" -type \"double3\" 0 0 90 ;\n";
  std::string weights = "\tsetAttr \".wl[0:5].w\" 1 0 1  2 0 0.5 1 0.5  1 1 1  1 0 1  2 0 0.5 1 0.5  1 1 1;\n";
  std::string skin;        // more skinCluster attributes
  std::string extra;       // more nodes and connections
  bool connectJoint2 = true;
};

std::string rigScene(const Rig& r) {
  std::string s = "createNode transform -n \"body\";\n";
  s += "createNode mesh -n \"bodyShape\" -p \"body\";\n";
  s += meshBlock("bodyShapeOrig", "body", kStrip, kStripFaces, true);
  s += "createNode joint -n \"joint1\";\n";
  s += "createNode joint -n \"joint2\" -p \"joint1\";\n\tsetAttr \".t\" -type \"double3\" 2 0 0 ;\n" + r.joint2;
  s += "createNode skinCluster -n \"skinCluster1\";\n" + r.weights +
       "\tsetAttr -s 2 \".pm\";\n"
       "\tsetAttr \".pm[0]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1;\n"
       "\tsetAttr \".pm[1]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 -2 0 0 1;\n" + r.skin;
  s += r.extra;
  s += "connectAttr \"bodyShapeOrig.w[0]\" \"skinCluster1.ip[0].ig\";\n"
       "connectAttr \"skinCluster1.og[0]\" \"bodyShape.i\";\n"
       "connectAttr \"joint1.wm\" \"skinCluster1.ma[0]\";\n";
  if (r.connectJoint2) s += "connectAttr \"joint2.wm\" \"skinCluster1.ma[1]\";\n";
  return s;
}

}  // namespace

TEST(SkinCluster, PointsFollowAPosedJoint) {
  // joint2 turned 90 degrees about Z: (x, y) relative to it becomes (-y, x).
  auto scene = readScene(rigScene(Rig{}));
  auto m = mesh(*scene, "bodyShape");
  expectPoints(*m, {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1.5, 0.5, 0}, {1, 1, 0}});
  EXPECT_EQ(faces(*m), kStripFaces);
}

TEST(SkinCluster, SkinningMethods) {
  // Point 4 (2, 1, 0) is weighted half to joint1 and half to joint2, turned 90 degrees
  // about its origin (2, 0, 0): blended linearly it cuts the corner to (1.5, 0.5, 0), as
  // dual quaternions it turns 45 degrees about the same axis; weight blending mixes the
  // two by the point's blend weight. Points bound to one joint move the same either way.
  const double h = std::sqrt(0.5);
  struct Case {
    const char* name;
    const char* attrs;
    std::array<double, 3> point4;
  } cases[] = {
      {"linear", "", {1.5, 0.5, 0}},
      {"dual quaternion", "\tsetAttr \".skm\" 1;\n", {2 - h, h, 0}},
      {"weight blended", "\tsetAttr \".skm\" 2;\n\tsetAttr \".bw[4]\" 0.5;\n", {(1.5 + 2 - h) / 2, (0.5 + h) / 2, 0}},
      {"weight blended, no blend weight", "\tsetAttr \".skm\" 2;\n", {1.5, 0.5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.skin = c.attrs;
    auto scene = readScene(rigScene(r));
    auto m = mesh(*scene, "bodyShape");
    ASSERT_EQ(m->points.size(), 6u);
    EXPECT_NEAR(m->points[4].x, c.point4[0], 1e-5);
    EXPECT_NEAR(m->points[4].y, c.point4[1], 1e-5);
    EXPECT_NEAR(m->points[4].z, c.point4[2], 1e-5);
    EXPECT_NEAR(m->points[1].x, 2, 1e-5);
    EXPECT_NEAR(m->points[1].y, 0, 1e-5);
    EXPECT_NEAR(m->points[2].x, 2, 1e-5);
    EXPECT_NEAR(m->points[2].y, 1, 1e-5);
  }
}

TEST(SkinCluster, BindPoseGivesTheBoundShape) {
  Rig r;
  r.joint2.clear();
  auto scene = readScene(rigScene(r));
  expectPoints(*mesh(*scene, "bodyShape"), kStrip);
}

TEST(SkinCluster, GeometryMatrixOfTheBindIsTakenOutAgain) {
  // Bound while the mesh sat at z = 5 with the joints there too: at the bind pose the
  // points stay as they are in object space (the shape's transform places them).
  Rig r;
  r.joint2.clear();
  r.skin = "\tsetAttr \".gm\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 5 1;\n"
           "\tsetAttr \".pm[0]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 0 0 -5 1;\n"
           "\tsetAttr \".pm[1]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 -2 0 -5 1;\n";
  r.extra = "setAttr \"body.t\" -type \"double3\" 0 0 5;\nsetAttr \"joint1.t\" -type \"double3\" 0 0 5;\n";
  auto scene = readScene(rigScene(r));
  expectPoints(*mesh(*scene, "bodyShape"), kStrip);
}

TEST(SkinCluster, NormalisationModes) {
  // Point 1 weighted 0.5 + 1.5 (sum 2) with joint2 at its bind pose and joint1 moved by
  // (0, 10, 0): post normalisation gives 0.25 of the offset, interactive uses the
  // weights as stored (twice the point, plus half the offset).
  struct Case {
    const char* mode;
    std::array<double, 3> point1;
  } cases[] = {{"2", {2, 2.5, 0}}, {"1", {4, 5, 0}}, {"0", {4, 5, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Rig r;
    r.joint2.clear();
    r.weights = "\tsetAttr \".wl[0:5].w\" 1 0 1  2 0 0.5 1 1.5  1 1 1  1 0 1  2 0 0.5 1 0.5  1 1 1;\n";
    r.skin = std::string("\tsetAttr \".nw\" ") + c.mode + ";\n";
    r.extra = "setAttr \"joint1.t\" -type \"double3\" 0 10 0;\n";
    // joint2 is a child of joint1: keep it at its bind position in the world.
    r.extra += "setAttr \"joint2.t\" -type \"double3\" 2 -10 0;\n";
    auto scene = readScene(rigScene(r));
    auto m = mesh(*scene, "bodyShape");
    ASSERT_EQ(m->points.size(), 6u);
    EXPECT_NEAR(m->points[1].x, c.point1[0], 1e-5);
    EXPECT_NEAR(m->points[1].y, c.point1[1], 1e-5);
    EXPECT_EQ(warningsWith(*scene, "do not sum to one"), 1u);
  }
}

TEST(SkinCluster, JointsDrivenByACurveTakeTheirEvaluatedPose) {
  // joint2's rotation comes from a curve keyed 0 at frame 1 and 90 at frame 11; at the
  // scene's time (frame 11) it stands at 90 degrees, the pose stored on the joint is 0.
  Rig r;
  r.joint2 = "";
  r.extra = "createNode animCurveTA -n \"joint2_rotateZ\";\n"
            "\tsetAttr -s 2 \".ktv[0:1]\"  1 0 11 90;\n"
            "select -ne :time1;\n\tsetAttr \".o\" 11;\n"
            "connectAttr \"joint2_rotateZ.o\" \"joint2.rz\";\n";
  auto scene = readScene(rigScene(r));
  expectPoints(*mesh(*scene, "bodyShape"), {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1.5, 0.5, 0}, {1, 1, 0}});
  EXPECT_EQ(warningsWith(*scene, "bind pose"), 0u);
}

TEST(SkinCluster, GraphPosesInOtherLinearUnitsHoldTheBindPose) {
  // In metres the points read in metres and the joints in centimetres: the curve's pose
  // would tear the mesh, so the skin reads as bound, with one warning.
  Rig r;
  r.joint2 = "";
  r.extra = "currentUnit -l meter -a degree -t film;\n"
            "createNode animCurveTA -n \"joint2_rotateZ\";\n\tsetAttr -s 2 \".ktv[0:1]\"  1 0 11 90;\n"
            "select -ne :time1;\n\tsetAttr \".o\" 11;\nconnectAttr \"joint2_rotateZ.o\" \"joint2.rz\";\n";
  auto scene = readScene(rigScene(r));
  expectPoints(*mesh(*scene, "bodyShape"), kStrip);
  EXPECT_EQ(warningsWith(*scene, "linear unit is meter"), 1u);
}

TEST(SkinCluster, JointsDrivenByANodeNotEvaluatedHoldTheirBindPose) {
  // An expression drives joint2 through a curve's input: its pose is not in the file,
  // so the skin reads as bound, with one warning naming the node type.
  Rig r;
  r.extra = "createNode expression -n \"spin\";\n"
            "createNode animCurveUA -n \"joint2_rotateZ\";\n"
            "\tsetAttr -s 2 \".ktv[0:1]\"  0 0 1 90;\n"
            "connectAttr \"spin.out[0]\" \"joint2_rotateZ.i\";\n"
            "connectAttr \"joint2_rotateZ.o\" \"joint2.rz\";\n";
  auto scene = readScene(rigScene(r));
  expectPoints(*mesh(*scene, "bodyShape"), kStrip);
  EXPECT_EQ(warningsWith(*scene, "bind pose"), 1u);
  // The joint itself keeps its stored rotation (90 degrees), not the curve at input 0.
  const mse::Mat4 local = mse::localMatrix(*scene->findNode("joint2"));
  EXPECT_NEAR(local.at(0, 1), 1, 1e-9);
  EXPECT_EQ(warningsWith(*scene, "Cannot evaluate expression"), 1u);
}

TEST(SkinCluster, MatrixFromANodeNotEvaluatedHoldsTheBindPose) {
  Rig r;
  r.connectJoint2 = false;
  r.extra = "createNode multMatrix -n \"offset\";\nconnectAttr \"offset.o\" \"skinCluster1.ma[1]\";\n";
  auto scene = readScene(rigScene(r));
  expectPoints(*mesh(*scene, "bodyShape"), kStrip);
  EXPECT_EQ(warningsWith(*scene, "bind pose"), 1u);
}

TEST(SkinCluster, MissingJointLeavesItsWeightsOut) {
  // Without joint2 the points weighted to it alone stay; the shared ones follow joint1,
  // which did not move.
  Rig r;
  r.connectJoint2 = false;
  auto scene = readScene(rigScene(r));
  auto m = mesh(*scene, "bodyShape");
  expectPoints(*m, kStrip);
  EXPECT_EQ(faces(*m), kStripFaces);
  EXPECT_GE(warningsWith(*scene, "no joint matrix"), 1u);
}

TEST(SkinCluster, InfluenceWithANonFiniteMatrixIsLeftOut) {
  // A bind pre-matrix holding an infinity: joint2's points stay, the mesh stays finite.
  Rig r;
  r.skin = "\tsetAttr \".pm[1]\" -type \"matrix\" 1 0 0 0 0 1 0 0 0 0 1 0 1e400 0 0 1;\n";
  auto scene = readScene(rigScene(r));
  auto m = mesh(*scene, "bodyShape");
  expectPoints(*m, kStrip);
  EXPECT_EQ(warningsWith(*scene, "not finite"), 1u);
}

TEST(SkinCluster, EnvelopeBlendsWithTheInput) {
  Rig r;
  r.skin = "\tsetAttr \".en\" 0.5;\n";
  auto scene = readScene(rigScene(r));
  auto m = mesh(*scene, "bodyShape");
  // Point 2 halfway between (3, 0, 0) and (2, 1, 0).
  EXPECT_NEAR(m->points[2].x, 2.5, 1e-5);
  EXPECT_NEAR(m->points[2].y, 0.5, 1e-5);
}

TEST(SkinCluster, MalformedSparseWeightsFailTheStatement) {
  // The statement stores nothing and the error names it: a count running past the values,
  // an index far past the input, and indices whose dense arrays would dwarf the input.
  std::string spread;
  for (int i = 0; i < 3000; ++i) spread += " 1 20000 1";
  const std::string cases[] = {"\tsetAttr \".wl[0:5].w\" 1 0 1  7 0 0.5;\n",
                               "\tsetAttr \".wl[0:0].w\" 1 2000000000 1;\n",
                               "\tsetAttr \".wl[0:2999].w\"" + spread + ";\n"};
  mse::setLogEcho(false);
  mse::ensureSchemas();
  for (const std::string& weights : cases) {
    SCOPED_TRACE(weights.substr(0, 60));
    Rig r;
    r.weights = weights;
    auto scene = mse::Scene::createForRead();
    mse::Report rep;
    const std::string text = "//Maya ASCII 2016 scene\nrequires maya \"2016\";\n" + rigScene(r);
    ma::readMayaAsciiText(*scene, text, "weights.ma", rep);
    bool named = false;
    for (const auto& e : rep.errors) named |= e.find(".w:") != std::string::npos && e.find("weights.ma") != std::string::npos;
    EXPECT_TRUE(named) << (rep.errors.empty() ? "no error" : rep.errors.front());
  }
}
