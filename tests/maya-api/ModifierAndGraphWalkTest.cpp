// MDGModifier batches are all or nothing; MItDependencyGraph walks connections with the
// filter and pruning settings in force when the walk starts.
#include <maya/MDGModifier.h>
#include <maya/MFileIO.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Api : public ::testing::Test {
 protected:
  void SetUp() override {
    MFileIO::newFile(true);
    MGlobal::clearLogs();
  }
  void TearDown() override { MFileIO::newFile(true); }

  static MObject node(const char* name) {
    MSelectionList list;
    list.add(MString(name));
    MObject o;
    list.getDependNode(0, o);
    return o;
  }
  static MPlug plug(const char* nodeName, const char* attr) {
    return MFnDependencyNode(node(nodeName)).findPlug(attr);
  }
  static void run(const char* mel) { ASSERT_TRUE(MGlobal::executeCommand(MString(mel))) << mel; }

  static std::vector<std::string> walk(const char* root, MFn::Type filter, bool prune,
                                       MItDependencyGraph::Traversal order) {
    MObject start = node(root);
    MStatus st;
    MItDependencyGraph it(start, filter, MItDependencyGraph::kDownstream, order,
                          MItDependencyGraph::kNodeLevel, &st);
    EXPECT_TRUE(st);
    if (!prune) it.disablePruningOnFilter();
    std::vector<std::string> names;
    for (; !it.isDone(); it.next()) names.push_back(MFnDependencyNode(it.thisNode()).name().str());
    return names;
  }
};

TEST_F(Api, ModifierBatchWithAFailingConnectionLeavesNoneOfItsConnections) {
  run("createNode transform -n a; createNode transform -n b; createNode transform -n c;"
      "connectAttr a.ty c.ty;");
  MDGModifier mod;
  EXPECT_TRUE(mod.connect(plug("a", "tx"), plug("b", "tx")));
  EXPECT_TRUE(mod.connect(plug("b", "tz"), plug("c", "ty")));  // c.ty already has a source
  EXPECT_FALSE(mod.doIt());
  EXPECT_FALSE(plug("b", "tx").isConnected());
  EXPECT_TRUE(plug("c", "ty").isConnected());  // the connection made before the batch stays

  MDGModifier ok;
  ok.connect(plug("a", "tx"), plug("b", "tx"));
  ok.disconnect(plug("a", "ty"), plug("c", "ty"));
  EXPECT_TRUE(ok.doIt());
  EXPECT_TRUE(plug("b", "tx").isConnected());
  EXPECT_FALSE(plug("c", "ty").isConnected());
  EXPECT_TRUE(ok.undoIt());
  EXPECT_FALSE(plug("b", "tx").isConnected());
  EXPECT_TRUE(plug("c", "ty").isConnected());
}

TEST_F(Api, ModifierRejectsNullPlugsBeforeDoIt) {
  MDGModifier mod;
  EXPECT_FALSE(mod.connect(MPlug(), MPlug()));
  EXPECT_TRUE(mod.doIt());  // nothing was queued
}

TEST_F(Api, GraphWalkFollowsFilterPruningAndOrder) {
  // a -> p -> b and a -> c, with p a texture placement node between the transforms.
  run("createNode transform -n a; createNode place2dTexture -n p;"
      "createNode transform -n b; createNode transform -n c;"
      "connectAttr a.tx p.rotateUV; connectAttr p.rotateFrame b.tx; connectAttr a.ty c.ty;");
  using T = MItDependencyGraph;
  EXPECT_EQ(walk("a", MFn::kInvalid, true, T::kBreadthFirst), (std::vector<std::string>{"a", "p", "c", "b"}));
  EXPECT_EQ(walk("a", MFn::kInvalid, true, T::kDepthFirst), (std::vector<std::string>{"a", "p", "b", "c"}));
  // Pruned on the filter, the walk stops at p; without pruning it goes through to b.
  EXPECT_EQ(walk("a", MFn::kTransform, true, T::kBreadthFirst), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(walk("a", MFn::kTransform, false, T::kBreadthFirst), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(Api, GraphWalkEndsOnCycles) {
  run("createNode transform -n a; createNode transform -n b;"
      "connectAttr a.tx b.tx; connectAttr b.ty a.ty;");
  EXPECT_EQ(walk("a", MFn::kInvalid, true, MItDependencyGraph::kDepthFirst),
            (std::vector<std::string>{"a", "b"}));
}

TEST_F(Api, ExecuteCommandReturnsResultsAndLogsErrors) {
  MString created;
  ASSERT_TRUE(MGlobal::executeCommand("createNode transform -n x", created));
  EXPECT_EQ(created.str(), "x");
  MGlobal::clearLogs();
  EXPECT_FALSE(MGlobal::executeCommand("connectAttr x.tx missing.tx"));
  EXPECT_GT(MGlobal::errorLog().length(), 0u);
}

TEST_F(Api, FailedOpenKeepsTheSceneAndNamesTheFile) {
  run("createNode transform -n keep");
  EXPECT_FALSE(MFileIO::open("/nonexistent/dir/scene.ma", nullptr, true));
  EXPECT_FALSE(node("keep").isNull());
  EXPECT_NE(MFileIO::lastMessages().str().find("/nonexistent/dir/scene.ma"), std::string::npos);
}

}  // namespace
