// Hierarchy writing and mesh creation: transforms for groups, transform and shape for
// meshes, names, visibility, parents through the node map, and what failures leave.
#include <regex>
#include <string>
#include <vector>

#include "core/MayaConverter.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::AddGroup;
using skvtest::AddMesh;
using skvtest::Utf8;

const std::vector<float> kQuadPoints = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

class Hierarchy : public skvtest::ConversionTest {
 protected:
  void SetUp() override {
    ConversionTest::SetUp();
    m_scene = new C3DScene();
  }
  void TearDown() override {
    DeleteMe(m_scene);
    ConversionTest::TearDown();
  }
  void Build() { EXPECT_EQ(m_converter.BuildMayaScene(m_scene), MS::kSuccess); }

  static MObject Find(const char* nameOrPath) {
    MSelectionList list;
    MObject object;
    if (list.add(nameOrPath) != MS::kSuccess) return MObject::kNullObj;
    list.getDependNode(0, object);
    return object;
  }
  static int Visibility(const MObject& node) {
    MFnDependencyNode fn(node);
    return fn.findPlug("visibility").asInt();
  }
  // "<top>" for a node directly below the world, which Maya counts as a parent.
  static std::string ParentPath(const MObject& node) {
    MFnDagNode fn(node);
    if (fn.parentCount() == 0) return "<none>";
    const MObject parent = fn.parent(0);
    if (parent.hasFn(MFn::kWorld)) return "<top>";
    return Utf8(MFnDagNode(parent).fullPathName());
  }

  C3DScene* m_scene = nullptr;
  CMayaConverter m_converter{0x80FF};
};

TEST_F(Hierarchy, SceneWithoutGroupsOrMeshesWritesNothing) {
  C3DSceneNode* camera = new C3DSceneNode();
  camera->SetObject(new C3DKindObject(16), true);
  camera->SetName(CString(u"cam"));
  m_scene->AddNode(nullptr, camera);
  Build();
  EXPECT_TRUE(skvtest::UserDagNodes().empty());
  EXPECT_EQ(m_converter.m_nodeMap.GetCount(), 0u);
  EXPECT_EQ(m_converter.m_pScene, nullptr);
}

TEST_F(Hierarchy, GroupsAndMeshesKeepTheHostHierarchy) {
  // Not "top": a new scene already holds the default camera of that name.
  C3DSceneNode* outer = AddGroup(m_scene, nullptr, "outer");
  C3DSceneNode* inner = AddGroup(m_scene, outer, "inner");
  AddMesh(m_scene, inner, "quad", kQuadPoints, {{0, 1, 2, 3}});
  Build();
  EXPECT_EQ(skvtest::UserDagNodes(),
            (std::vector<std::string>{"|outer", "|outer|inner", "|outer|inner|quad",
                                      "|outer|inner|quad|quad"}));
  EXPECT_EQ(m_converter.m_nodeMap.GetCount(), 3u);
  MObject recorded;
  ASSERT_TRUE(m_converter.m_nodeMap.Lookup(inner, recorded));
  EXPECT_EQ(Utf8(MFnDagNode(recorded).fullPathName()), "|outer|inner");
}

TEST_F(Hierarchy, MeshTransformIsRecordedNotTheShape) {
  C3DSceneNode* mesh = AddMesh(m_scene, nullptr, "quad", kQuadPoints, {{0, 1, 2, 3}});
  Build();
  MObject recorded;
  ASSERT_TRUE(m_converter.m_nodeMap.Lookup(mesh, recorded));
  EXPECT_TRUE(recorded.hasFn(MFn::kTransform));
  EXPECT_FALSE(recorded.hasFn(MFn::kMesh));
}

TEST_F(Hierarchy, HiddenGroupHidesItsTransformHiddenMeshHidesOnlyItsShape) {
  C3DSceneNode* group = AddGroup(m_scene, nullptr, "hiddenGroup");
  group->SetFlag(1);
  C3DSceneNode* mesh = AddMesh(m_scene, nullptr, "hiddenMesh", kQuadPoints, {{0, 1, 2, 3}});
  mesh->SetFlag(1);
  AddMesh(m_scene, nullptr, "shownMesh", kQuadPoints, {{0, 1, 2, 3}});
  Build();
  EXPECT_EQ(Visibility(Find("|hiddenGroup")), 0);
  EXPECT_EQ(Visibility(Find("|hiddenMesh")), 1);
  EXPECT_EQ(Visibility(Find("|hiddenMesh|hiddenMesh")), 0);
  EXPECT_EQ(Visibility(Find("|shownMesh")), 1);
  EXPECT_EQ(Visibility(Find("|shownMesh|shownMesh")), 1);
}

TEST_F(Hierarchy, ChildrenOfSkippedKindsGoToTheTopLevel) {
  C3DSceneNode* light = new C3DSceneNode();
  light->SetObject(new C3DKindObject(32), true);
  light->SetName(CString(u"lamp"));
  m_scene->AddNode(nullptr, light);
  AddGroup(m_scene, light, "underLight");
  // A node without any object is skipped too, and the walk goes on.
  C3DSceneNode* bare = new C3DSceneNode();
  bare->SetName(CString(u"bare"));
  m_scene->AddNode(nullptr, bare);
  AddMesh(m_scene, bare, "underBare", kQuadPoints, {{0, 1, 2, 3}});
  Build();
  EXPECT_EQ(ParentPath(Find("|underLight")), "<top>");
  EXPECT_EQ(ParentPath(Find("|underBare")), "<top>");
  EXPECT_TRUE(Find("lamp").isNull());
  EXPECT_TRUE(Find("bare").isNull());
}

TEST_F(Hierarchy, NamesFollowTheNamingRuleAndShapesMatchTheirTransform) {
  AddGroup(m_scene, nullptr, "2 boxes");
  AddMesh(m_scene, nullptr, "2 boxes", kQuadPoints, {{0, 1, 2, 3}});
  AddMesh(m_scene, nullptr, "my box", kQuadPoints, {{0, 1, 2, 3}});
  Build();
  EXPECT_FALSE(Find("|Group2_boxes").isNull());
  EXPECT_FALSE(Find("|Obj2_boxes|Obj2_boxes").isNull());
  EXPECT_FALSE(Find("|my_box|my_box").isNull());
}

TEST_F(Hierarchy, SameHostNamesAreAllWritten) {
  AddGroup(m_scene, nullptr, "twin");
  AddGroup(m_scene, nullptr, "twin");
  Build();
  EXPECT_EQ(skvtest::UserDagNodes().size(), 2u);
  EXPECT_EQ(m_converter.m_nodeMap.GetCount(), 2u);
}

TEST_F(Hierarchy, FailedMeshLeavesAnEmptyNamedTransformOutsideTheNodeMap) {
  // Point index 9 is past the four points: Maya refuses the mesh.
  C3DSceneNode* bad = AddMesh(m_scene, nullptr, "broken", kQuadPoints, {{0, 1, 9}});
  AddGroup(m_scene, bad, "orphan");
  Build();
  MObject transform = Find("|broken");
  ASSERT_FALSE(transform.isNull());
  EXPECT_EQ(MFnDagNode(transform).childCount(), 0u);
  EXPECT_FALSE(m_converter.m_nodeMap.HasKey(bad));
  EXPECT_EQ(ParentPath(Find("|orphan")), "<top>") << "children of a failed mesh go on top";
}

TEST_F(Hierarchy, HostilePathologicalNamesGiveValidMayaNames) {
  const char* names[] = {"a\"b", "back\\slash", "semi;colon `ls`", "Würfel", "3d box",
                         "$var", "", "   "};
  for (const char* name : names) AddGroup(m_scene, nullptr, name);
  Build();
  const auto nodes = skvtest::UserDagNodes();
  EXPECT_EQ(nodes.size(), std::size(names));
  const std::regex valid("\\|[A-Za-z_][A-Za-z0-9_]*");
  for (const auto& path : nodes) EXPECT_TRUE(std::regex_match(path, valid)) << path;
}

class MeshCreation : public Hierarchy {
 protected:
  MFnMesh WrittenMesh(const char* shapePath) {
    MObject shape = Find(shapePath);
    EXPECT_FALSE(shape.isNull()) << shapePath;
    return MFnMesh(shape);
  }
  static std::vector<int> Polygon(MFnMesh& mesh, int i) {
    MIntArray vertices;
    mesh.getPolygonVertices(i, vertices);
    std::vector<int> out;
    for (unsigned int k = 0; k < vertices.length(); ++k) out.push_back(vertices[k]);
    return out;
  }
};

TEST_F(MeshCreation, TriangleAndQuadSharingAnEdge) {
  AddMesh(m_scene, nullptr, "pair", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0.5f, 0},
          {{1, 4, 2}, {0, 1, 2, 3}});
  Build();
  MFnMesh mesh = WrittenMesh("|pair|pair");
  ASSERT_EQ(mesh.numPolygons(), 2);
  EXPECT_EQ(mesh.numFaceVertices(), 7);
  EXPECT_EQ(Polygon(mesh, 0), (std::vector<int>{1, 4, 2}));
  EXPECT_EQ(Polygon(mesh, 1), (std::vector<int>{0, 1, 2, 3}));
  MFloatPointArray points;
  mesh.getPoints(points, MSpace::kObject);
  ASSERT_EQ(points.length(), 5u);
  EXPECT_FLOAT_EQ(points[4].x, 2.0f);
  EXPECT_FLOAT_EQ(points[4].y, 0.5f);
}

TEST_F(MeshCreation, UnusedPointsAreKept) {
  AddMesh(m_scene, nullptr, "sparse", {0, 0, 0, 1, 0, 0, 1, 1, 0, 5, 5, 5, 6, 6, 6},
          {{0, 1, 2}});
  Build();
  MFnMesh mesh = WrittenMesh("|sparse|sparse");
  EXPECT_EQ(mesh.numVertices(), 5);
}

TEST_F(MeshCreation, ExcludedFacesKeepTheirPolygonSoIndicesStayAligned) {
  C3DSceneNode* node = AddMesh(m_scene, nullptr, "holes", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 1, 0},
                               {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}});
  CFaceList* faces = node->GetGeomObject(0)->GetFaceList();
  faces->SetFaceFlags(1, 1);  // excluded
  faces->SetFaceFlags(2, 2);  // excluded by the other bit
  Build();
  MFnMesh mesh = WrittenMesh("|holes|holes");
  ASSERT_EQ(mesh.numPolygons(), 3);
  EXPECT_EQ(Polygon(mesh, 0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Polygon(mesh, 1), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(Polygon(mesh, 2), (std::vector<int>{1, 4, 2}));
}

TEST_F(MeshCreation, AnExcludedFaceWithoutCornersCannotBeAPolygon) {
  // The reader leaves an unsound Maya polygon as an empty excluded face. Keeping host face i
  // as polygon i leaves nothing Maya would accept for it, so the mesh is refused as a whole
  // and its transform stays, named and empty, rather than shifting every later polygon.
  C3DSceneNode* node = AddMesh(m_scene, nullptr, "emptied", kQuadPoints, {{0, 1, 2}, {}, {0, 2, 3}});
  node->GetGeomObject(0)->GetFaceList()->SetFaceFlags(1, 1);
  Build();
  MObject transform = Find("|emptied");
  ASSERT_FALSE(transform.isNull());
  EXPECT_EQ(MFnDagNode(transform).childCount(), 0u);
  EXPECT_FALSE(m_converter.m_nodeMap.HasKey(node));
}

TEST_F(MeshCreation, EmptyGeometryIsForMayaToJudge) {
  AddMesh(m_scene, nullptr, "nothing", {}, {});
  Build();
  MObject transform = Find("|nothing");
  ASSERT_FALSE(transform.isNull());
  // Whatever MFnMesh::create decided, the build went on and the transform is named.
  EXPECT_EQ(Utf8(MFnDagNode(transform).name()), "nothing");
}

}  // namespace
