// DAG scan and scene node building over scenes built through the Maya API: which paths
// become host nodes, their names, MYDP paths and parents.
#include <string>
#include <vector>

#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::CustomString;
using skvtest::MakeCube;
using skvtest::MakeTransform;
using skvtest::NodeNamed;
using skvtest::Utf8;

class SceneNodes : public skvtest::ConversionTest {
 protected:
  // Scans the current Maya scene with the request's flags.
  C3DScene* Scan() {
    EXPECT_EQ(m_converter.ScanDag(), MS::kSuccess);
    return m_converter.m_pScene;
  }
  static std::string ParentName(C3DScene* scene, C3DSceneNode* node) {
    C3DSceneNode* parent = scene->GetParent(node);
    return parent == nullptr ? "<top>" : Utf8(parent->GetName());
  }
  CMayaConverter m_converter{0x80FF};
};

TEST_F(SceneNodes, TransformWithOneMeshGivesOneTopLevelMeshNode) {
  MObject t = MakeTransform("box");
  MakeCube(t, "boxShape");
  C3DScene* scene = Scan();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->GetNodeCount(), 1u);
  C3DSceneNode* node = NodeNamed(scene, "boxShape");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(ParentName(scene, node), "<top>");
  EXPECT_EQ(CustomString(node, MYDP), "|box|boxShape");
  EXPECT_EQ(node->GetObject()->GetKindOf(), 1u);
  // The shape was collected once; the transform got no entry of its own.
  C3DSceneNode* entry = nullptr;
  EXPECT_TRUE(m_converter.m_pathToNodeMap.Lookup(CString(u"|box|boxShape"), entry));
  EXPECT_FALSE(m_converter.m_pathToNodeMap.HasKey(CString(u"|box")));
  EXPECT_EQ(m_converter.m_pathToNodeMap.GetCount(), 1u);
}

TEST_F(SceneNodes, TransformWithTwoShapesGivesAGroupHoldingBoth) {
  MObject t = MakeTransform("pair");
  MakeCube(t, "left");
  MakeCube(t, "right");
  C3DScene* scene = Scan();
  ASSERT_EQ(scene->GetNodeCount(), 3u);
  C3DSceneNode* group = NodeNamed(scene, "pair");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetObject()->GetKindOf(), 8u);
  EXPECT_EQ(CustomString(group, MYDP), "|pair");
  for (const char* name : {"left", "right"}) {
    C3DSceneNode* mesh = NodeNamed(scene, name);
    ASSERT_NE(mesh, nullptr) << name;
    EXPECT_EQ(ParentName(scene, mesh), "pair");
    EXPECT_EQ(CustomString(mesh, MYDP), std::string("|pair|") + name);
  }
}

TEST_F(SceneNodes, TransformWithNoChildGivesNothing) {
  MakeTransform("empty");
  C3DScene* scene = Scan();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetNodeCount(), 0u);
  EXPECT_FALSE(m_converter.m_pathToNodeMap.HasKey(CString(u"|empty")));
}

TEST_F(SceneNodes, GroupOfTwoSingleMeshTransformsHasNoChildNodes) {
  MObject g = MakeTransform("grp");
  MakeCube(MakeTransform("a", g), "aShape");
  MakeCube(MakeTransform("b", g), "bShape");
  C3DScene* scene = Scan();
  ASSERT_EQ(scene->GetNodeCount(), 3u);
  C3DSceneNode* group = NodeNamed(scene, "grp");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetFirstChild(), nullptr);
  EXPECT_EQ(ParentName(scene, NodeNamed(scene, "aShape")), "<top>");
  EXPECT_EQ(ParentName(scene, NodeNamed(scene, "bShape")), "<top>");
  // Nodes come in depth-first order: the group before the meshes below it.
  EXPECT_EQ(scene->GetNodeAt(0), group);
}

TEST_F(SceneNodes, HiddenSingleShapePrunesItsTransformsSubtree) {
  // "host" is visible but its only shape is hidden: nothing below it is visited.
  MObject host = MakeTransform("host");
  MObject hidden = MakeCube(host, "hostShape");
  skvtest::SetBoolAttr(hidden, "visibility", false);
  MakeCube(MakeTransform("child", host), "childShape");
  // A hidden transform whose single shape is visible is accepted: the shape is tested.
  MObject shown = MakeTransform("shown");
  skvtest::SetBoolAttr(shown, "visibility", false);
  MakeCube(shown, "shownShape");

  C3DScene* scene = Scan();
  EXPECT_EQ(NodeNamed(scene, "hostShape"), nullptr);
  EXPECT_EQ(NodeNamed(scene, "childShape"), nullptr);
  EXPECT_NE(NodeNamed(scene, "shownShape"), nullptr);
  EXPECT_EQ(scene->GetNodeCount(), 1u);
}

TEST_F(SceneNodes, HiddenTransformPrunesEverythingBelow) {
  MObject g = MakeTransform("hiddenGroup");
  skvtest::SetBoolAttr(g, "visibility", false);
  MakeCube(MakeTransform("a", g), "aShape");
  MakeCube(MakeTransform("b", g), "bShape");
  C3DScene* scene = Scan();
  EXPECT_EQ(scene->GetNodeCount(), 0u);
}

TEST_F(SceneNodes, IntermediateShapesAreNeverAccepted) {
  MObject lone = MakeTransform("orig");
  MObject io = MakeCube(lone, "origShape");
  MFnDagNode(io).setIntermediateObject(true);
  MakeCube(MakeTransform("below", lone), "belowShape");

  MObject mixed = MakeTransform("mixed");
  MakeCube(mixed, "mixedShape");
  MObject mixedOrig = MakeCube(mixed, "mixedShapeOrig");
  MFnDagNode(mixedOrig).setIntermediateObject(true);

  C3DScene* scene = Scan();
  EXPECT_EQ(NodeNamed(scene, "origShape"), nullptr);
  EXPECT_EQ(NodeNamed(scene, "belowShape"), nullptr) << "subtree of a lone intermediate shape";
  EXPECT_EQ(NodeNamed(scene, "mixedShapeOrig"), nullptr);
  EXPECT_NE(NodeNamed(scene, "mixedShape"), nullptr);
  EXPECT_EQ(skvtest::NodesOfKind(scene, 1).size(), 1u);
}

TEST_F(SceneNodes, InstancedMeshGivesOneNodePerInstanceWithItsOwnPoints) {
  MObject t1 = MakeTransform("first");
  skvtest::SetTranslation(t1, 10, 0, 0);
  MObject shape = MakeCube(t1, "sharedShape");
  MObject t2 = MakeTransform("second");
  skvtest::SetTranslation(t2, -10, 0, 0);
  MFnDagNode(t2).addChild(shape, MFnDagNode::kNextPos, true);

  C3DScene* scene = Scan();
  ASSERT_EQ(scene->GetNodeCount(), 2u);
  C3DSceneNode* a = NodeNamed(scene, "sharedShape", 0);
  C3DSceneNode* b = NodeNamed(scene, "sharedShape", 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(CustomString(a, MYDP), "|first|sharedShape");
  EXPECT_EQ(CustomString(b, MYDP), "|first|sharedShape");
  const CPointList* pa = a->GetGeomObject(0)->GetPointList();
  const CPointList* pb = b->GetGeomObject(0)->GetPointList();
  ASSERT_EQ(pa->GetCount(), 8u);
  ASSERT_EQ(pb->GetCount(), 8u);
  EXPECT_FLOAT_EQ((*pa)[0].x, 9.5f);
  EXPECT_FLOAT_EQ((*pb)[0].x, -10.5f);
}

TEST_F(SceneNodes, ChainOfSingleChildTransformsIsClimbedThrough) {
  // root holds two shapes and the chain a -> b; b holds two shapes. ("top" would clash with
  // the default camera of a new scene.)
  MObject root = MakeTransform("root");
  MakeCube(root, "root1");
  MakeCube(root, "root2");
  MObject a = MakeTransform("a", root);
  MObject b = MakeTransform("b", a);
  MakeCube(b, "b1");
  MakeCube(b, "b2");

  C3DScene* scene = Scan();
  C3DSceneNode* groupB = NodeNamed(scene, "b");
  ASSERT_NE(groupB, nullptr);
  EXPECT_EQ(ParentName(scene, groupB), "root");
  EXPECT_EQ(NodeNamed(scene, "a"), nullptr);
  C3DSceneNode* marker = nullptr;
  ASSERT_TRUE(m_converter.m_pathToNodeMap.Lookup(CString(u"|root|a"), marker));
  EXPECT_EQ(marker, CMayaConverter::PassThroughMarker());
  EXPECT_EQ(ParentName(scene, NodeNamed(scene, "b1")), "b");
  EXPECT_EQ(ParentName(scene, NodeNamed(scene, "b2")), "b");
  EXPECT_EQ(ParentName(scene, NodeNamed(scene, "root1")), "root");
  EXPECT_EQ(scene->GetNodeCount(), 6u);
}

TEST_F(SceneNodes, CameraGivesNoNodeAndNoEntry) {
  MObject t = MakeTransform("cam");
  MStatus status;
  MFnDagNode().create("camera", t, &status);
  ASSERT_EQ(status, MS::kSuccess);
  C3DScene* scene = Scan();
  EXPECT_EQ(scene->GetNodeCount(), 0u);
  EXPECT_FALSE(m_converter.m_pathToNodeMap.HasKey(CString(u"|cam")));
  EXPECT_EQ(m_converter.m_pathToNodeMap.GetCount(), 0u);
}

TEST_F(SceneNodes, EmptySceneGivesAnEmptyHostScene) {
  C3DScene* scene = Scan();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetNodeNbr(nullptr, 0xFFFFFFFF), 0u);
}

TEST_F(SceneNodes, MeshNodesCarryEmptyUVSetMapForTheLastMesh) {
  MObject t = MakeTransform("box");
  MakeCube(t, "boxShape");
  Scan();
  EXPECT_EQ(m_converter.m_uvSetNameMap.GetCount(), 0u);
  EXPECT_EQ(Utf8(m_converter.m_currentPath.fullPathName()), "|box|boxShape");
}

}  // namespace
