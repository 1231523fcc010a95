// Reading scene files: the DAG cases of the scan and of node building, the bundled sample
// (a NURBS surface and a group of meshes), and files with unsound topology or points.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/CustomDataTags.h"
#include "core/MayaConverter.h"
#include "core/MayaRequests.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::CustomString;
using skvtest::NodeNamed;
using skvtest::Utf8;
using skvtest::Wide;

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

const std::filesystem::path kFixtures = SKV_READER_FIXTURES;
const std::filesystem::path kDemo = std::filesystem::path(SKV_SAMPLES_DIR) / "demo_scene.ma";

class FixtureFiles : public skvtest::ConversionTest {};

TEST_F(FixtureFiles, DagCasesGiveTheirNodesInScanOrder) {
  // dag_cases.ma: a transform with one shape, with two, with none; a visible transform whose
  // only shape is hidden (and a child below it); a hidden transform with a visible shape; a
  // lone intermediate shape (and a child below it); one shape instanced under two moved
  // transforms; a chain of single-child transforms between two groups; a camera.
  ScenePtr scene(ReadMayaFile(Wide((kFixtures / "dag_cases.ma").c_str())));
  ASSERT_NE(scene, nullptr);
  const struct {
    const char* name;
    DWORD kind;
    const char* parent;
    const char* path;
    float firstX;  // world x of the first point, for meshes
  } expected[] = {
      {"singleShape", 1, "<top>", "|single|singleShape", 0},
      {"pair", 8, "<top>", "|pair", 0},
      {"pairA", 1, "pair", "|pair|pairA", 0},
      {"pairB", 1, "pair", "|pair|pairB", 0},
      {"shownShape", 1, "<top>", "|shown|shownShape", 0},
      // Both instances carry the first instance's path and their own world-space points.
      {"instShape", 1, "<top>", "|inst1|instShape", 10},
      {"instShape", 1, "<top>", "|inst1|instShape", -10},
      {"root", 8, "<top>", "|root", 0},
      {"root1", 1, "root", "|root|root1", 0},
      {"root2", 1, "root", "|root|root2", 0},
      // a holds only b: no node, and the search for b's parent climbs through it.
      {"b", 8, "root", "|root|a|b", 0},
      {"b1", 1, "b", "|root|a|b|b1", 0},
      {"b2", 1, "b", "|root|a|b|b2", 0},
  };
  ASSERT_EQ(scene->GetNodeCount(), std::size(expected));
  for (UINT i = 0; i < scene->GetNodeCount(); ++i) {
    C3DSceneNode* node = scene->GetNodeAt(i);
    const auto& want = expected[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(Utf8(node->GetName()), want.name);
    ASSERT_NE(node->GetObject(), nullptr);
    EXPECT_EQ(node->GetObject()->GetKindOf(), want.kind);
    C3DSceneNode* parent = scene->GetParent(node);
    EXPECT_EQ(parent ? Utf8(parent->GetName()) : std::string("<top>"), want.parent);
    EXPECT_EQ(CustomString(node, MYDP), want.path);
    if (want.kind != 1) continue;
    C3DGeomObject* geometry = node->GetGeomObject(0);
    ASSERT_EQ(geometry->GetPointList()->GetCount(), 3u);
    ASSERT_EQ(geometry->GetFaceList()->GetCount(), 1u);
    EXPECT_FLOAT_EQ((*geometry->GetPointList())[0].x, want.firstX);
  }
}

TEST_F(FixtureFiles, MeshesUnderAFosterParentKeepTheirPath) {
  // The reference the fosterParent waits for is missing: its nodes stay where the file put them.
  ScenePtr scene(ReadMayaFile(Wide((kFixtures / "foster_parent.ma").c_str())));
  ASSERT_NE(scene, nullptr);
  C3DSceneNode* node = NodeNamed(scene.get(), "extraShape");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(CustomString(node, MYDP), "|propRNfosterParent1|extra|extraShape");
  const CPointList* points = node->GetGeomObject(0)->GetPointList();
  ASSERT_EQ(points->GetCount(), 3u);
  EXPECT_FLOAT_EQ((*points)[1].x, 1);
  EXPECT_FLOAT_EQ((*points)[1].z, 10);
}

TEST_F(FixtureFiles, VertexTweaksAreAddedBeforeTheWorldTransform) {
  ScenePtr scene(ReadMayaFile(Wide((kFixtures / "tweaked_points.ma").c_str())));
  ASSERT_NE(scene, nullptr);
  C3DSceneNode* node = NodeNamed(scene.get(), "tweakedShape");
  ASSERT_NE(node, nullptr);
  const CPointList* points = node->GetGeomObject(0)->GetPointList();
  ASSERT_EQ(points->GetCount(), 3u);
  // Stored point + tweak, then the transform's translation (0, 0, 10).
  const float want[3][3] = {{0, 0, 10}, {1, 5, 10}, {0.5f, 1, 9}};
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ((*points)[i].x, want[i][0]) << "point " << i;
    EXPECT_FLOAT_EQ((*points)[i].y, want[i][1]) << "point " << i;
    EXPECT_FLOAT_EQ((*points)[i].z, want[i][2]) << "point " << i;
  }
}

TEST_F(FixtureFiles, DemoSceneGivesMeshesTheGroupAndTheTessellatedSurface) {
  ASSERT_EQ(MFileIO::open(MString(kDemo.c_str()), nullptr, true), MS::kSuccess)
      << MFileIO::lastMessages().asUTF8();
  CMayaConverter converter(0x80FF);
  converter.ScanDag();
  C3DScene* scene = converter.m_pScene;
  ASSERT_NE(scene, nullptr);

  C3DSceneNode* box = NodeNamed(scene, "boxShape");
  C3DSceneNode* roof = NodeNamed(scene, "roofShape");
  C3DSceneNode* props = NodeNamed(scene, "props");
  ASSERT_NE(box, nullptr);
  ASSERT_NE(roof, nullptr);
  ASSERT_NE(props, nullptr);
  EXPECT_EQ(CustomString(box, MYDP), "|props|box|boxShape");
  EXPECT_EQ(props->GetFirstChild(), nullptr) << "single-shape transforms are top level";
  EXPECT_EQ(box->GetGeomObject(0)->GetFaceList()->GetCount(), 6u);
  EXPECT_EQ(roof->GetGeomObject(0)->GetFaceList()->GetCount(), 5u);
  // World space: the box sits at x = -2, y = 0.5.
  const CPointList* points = box->GetGeomObject(0)->GetPointList();
  ASSERT_EQ(points->GetCount(), 8u);
  EXPECT_FLOAT_EQ((*points)[0].x, -2.5f);
  EXPECT_FLOAT_EQ((*points)[0].y, 0.0f);

  // The surface itself gives no node, its tessellation does.
  EXPECT_EQ(NodeNamed(scene, "patchShape"), nullptr);
  EXPECT_FALSE(converter.m_pathToNodeMap.HasKey(CString(u"|patch|patchShape")));
  int tessellated = 0;
  for (C3DSceneNode* mesh : skvtest::NodesOfKind(scene, 1)) {
    if (mesh == box || mesh == roof) continue;
    ++tessellated;
    EXPECT_GT(mesh->GetGeomObject(0)->GetFaceList()->GetCount(), 0u) << Utf8(mesh->GetName());
    // In world space the tessellation lies where the surface does: its corner CVs span
    // x and z from -1.5 to 1.5 around the patch transform at z = -3, and it touches them.
    const CPointList* surfacePoints = mesh->GetGeomObject(0)->GetPointList();
    bool corner = false;
    for (UINT i = 0; i < surfacePoints->GetCount(); ++i) {
      const C3DPoint& p = (*surfacePoints)[i];
      EXPECT_TRUE(p.x >= -1.5f - 1e-4f && p.x <= 1.5f + 1e-4f && p.z >= -4.5f - 1e-4f && p.z <= -1.5f + 1e-4f)
          << "point " << i << " at " << p.x << " " << p.y << " " << p.z;
      corner |= std::fabs(p.x + 1.5f) < 1e-4f && std::fabs(p.y) < 1e-4f && std::fabs(p.z + 4.5f) < 1e-4f;
    }
    EXPECT_TRUE(corner) << "the corner (-1.5, 0, -4.5) is a point of the tessellation";
  }
  EXPECT_EQ(tessellated, 1);
  MSelectionList surface;
  EXPECT_EQ(surface.add("patchShape"), MS::kSuccess) << "the source surface stays";
}

TEST_F(FixtureFiles, DemoSceneReadRequestReturnsTheScene) {
  ScenePtr scene(ReadMayaFile(Wide(kDemo.c_str())));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(skvtest::NodesOfKind(scene.get(), 1).size(), 3u);
  EXPECT_EQ(skvtest::NodesOfKind(scene.get(), 8).size(), 1u);
}

TEST_F(FixtureFiles, SubdivisionSurfaceReadsAsItsBaseMeshInWorldSpace) {
  // A square pyramid cage (apex at y = 2) below a transform at y = 5.
  ScenePtr scene(ReadMayaFile(Wide((kFixtures / "subdiv_cage.ma").c_str())));
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(NodeNamed(scene.get(), "cageShape"), nullptr) << "the surface itself gives no node";
  const auto meshes = skvtest::NodesOfKind(scene.get(), 1);
  ASSERT_EQ(meshes.size(), 1u);
  C3DGeomObject* geometry = meshes[0]->GetGeomObject(0);
  const CPointList* points = geometry->GetPointList();
  ASSERT_EQ(points->GetCount(), 5u);
  ASSERT_EQ(geometry->GetFaceList()->GetCount(), 5u);
  float top = -1e9f;
  for (UINT i = 0; i < points->GetCount(); ++i) top = std::max(top, (*points)[i].y);
  EXPECT_FLOAT_EQ(top, 7.0f);
  EXPECT_FLOAT_EQ((*points)[0].y, 5.0f);
}

TEST_F(FixtureFiles, MeshDrivenByHistoryReadsTheComputedGeometry) {
  // No stored points: the shape's inMesh comes from a polyCube of width 2, moved to x = 3.
  ScenePtr scene(ReadMayaFile(Wide((kFixtures / "history_cube.ma").c_str())));
  ASSERT_NE(scene, nullptr);
  C3DSceneNode* node = NodeNamed(scene.get(), "pCubeShape1");
  ASSERT_NE(node, nullptr);
  C3DGeomObject* geometry = node->GetGeomObject(0);
  const CPointList* points = geometry->GetPointList();
  ASSERT_EQ(points->GetCount(), 8u);
  EXPECT_EQ(geometry->GetFaceList()->GetCount(), 6u);
  float minX = 1e9f, maxX = -1e9f;
  for (UINT i = 0; i < points->GetCount(); ++i) {
    minX = std::min(minX, (*points)[i].x);
    maxX = std::max(maxX, (*points)[i].x);
  }
  EXPECT_FLOAT_EQ(minX, 2.0f);
  EXPECT_FLOAT_EQ(maxX, 4.0f);
}

TEST_F(FixtureFiles, UnsoundPolygonsNeverReachTheHostFaces) {
  const auto file = kFixtures / "bad_topology.ma";
  if (MFileIO::open(MString(file.c_str()), nullptr, true) != MS::kSuccess)
    GTEST_SKIP() << "the file is refused as a whole: " << MFileIO::lastMessages().asUTF8();
  CMayaConverter converter(0x80FF);
  converter.ScanDag();
  C3DScene* scene = converter.m_pScene;
  ASSERT_NE(scene, nullptr);
  C3DSceneNode* sound = NodeNamed(scene, "soundShape");
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetGeomObject(0)->GetFaceList()->GetCount(), 1u);
  for (C3DSceneNode* node : skvtest::NodesOfKind(scene, 1)) {
    C3DGeomObject* geometry = node->GetGeomObject(0);
    const UINT points = geometry->GetPointList()->GetCount();
    const CFaceList* faces = geometry->GetFaceList();
    for (UINT i = 0; i < faces->GetCount(); ++i) {
      const unsigned short n = faces->GetFaceSize(i);
      EXPECT_TRUE(n == 0 || n >= 3) << Utf8(node->GetName()) << " face " << i;
      for (unsigned short k = 0; k < n; ++k)
        EXPECT_LT(static_cast<UINT>(faces->GetIndexes(i)[k]), points)
            << Utf8(node->GetName()) << " face " << i;
      if (n == 0) {
        EXPECT_NE(faces->GetFaceFlags(i) & 1u, 0u) << "an emptied face is excluded";
      }
    }
  }
}

TEST_F(FixtureFiles, SurfacesWithWrongKnotOrCvCountsAreLeftWithAMessageEach) {
  ScenePtr scene(ReadMayaFile(Wide((kFixtures / "bad_nurbs.ma").c_str())));
  EXPECT_EQ(scene, nullptr) << "nothing convertible";
  std::string errors;
  for (unsigned int i = 0; i < MGlobal::errorLog().length(); ++i)
    errors += std::string(MGlobal::errorLog()[i].asUTF8()) + "\n";
  for (const char* shape : {"wrongKnotsShape", "wrongCvsShape"})
    EXPECT_NE(errors.find(shape), std::string::npos) << shape << " not named in:\n" << errors;
}

TEST_F(FixtureFiles, ASurfaceNameNeverRunsAsMel) {
  // The surface's name carries a MEL statement; the conversion commands hold the name, and
  // it must stay a name there.
  const auto file = kFixtures / "mel_in_names.ma";
  ASSERT_EQ(MFileIO::open(MString(file.c_str()), nullptr, true), MS::kSuccess)
      << MFileIO::lastMessages().asUTF8();
  CMayaConverter converter(0x80FF);
  converter.ScanDag();
  MSelectionList injected;
  EXPECT_NE(injected.add("pwned"), MS::kSuccess) << "the statement in the name was run";
  for (const auto& path : skvtest::UserDagNodes())
    EXPECT_NE(path.substr(path.rfind('|') + 1), "pwned") << path;
}

TEST_F(FixtureFiles, NonFinitePointsLeaveTheMeshUnreadWithAMessage) {
  MObject t = skvtest::MakeTransform("spiky");
  MObject mesh = skvtest::MakeCube(t, "spikyShape");
  MFnMesh fn(mesh);
  MFloatPointArray points;
  fn.getPoints(points);
  points[3] = MFloatPoint(std::nanf(""), 0, 0);
  points[5] = MFloatPoint(INFINITY, 0, 0);
  ASSERT_EQ(fn.setPoints(points), MS::kSuccess);
  MGlobal::clearLogs();

  CMayaConverter converter(0x80FF);
  converter.ScanDag();
  C3DSceneNode* node = NodeNamed(converter.m_pScene, "spikyShape");
  ASSERT_NE(node, nullptr) << "the node is still built";
  EXPECT_EQ(node->GetGeomObject(0)->GetPointList()->GetCount(), 0u);
  EXPECT_EQ(node->GetGeomObject(0)->GetFaceList()->GetCount(), 0u);
  const MStringArray& errors = MGlobal::errorLog();
  ASSERT_EQ(errors.length(), 1u);
  EXPECT_NE(std::string(errors[0].asUTF8()).find("|spiky|spikyShape"), std::string::npos)
      << errors[0].asUTF8();
}

}  // namespace
