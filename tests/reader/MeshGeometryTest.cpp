// Mesh geometry reading: points in world or object space, faces in Maya's order, and
// the failure rows of ReadPointsAndFaces.
#include <string>
#include <vector>

#include "core/MayaConverter.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::MakeCube;
using skvtest::MakeMesh;
using skvtest::MakeTransform;

class MeshGeometry : public skvtest::ConversionTest {
 protected:
  // Reads the mesh the way scene node building does: current path set, then the reader.
  MStatus Read(CMayaConverter& converter, const MObject& mesh, C3DGeomObject& geometry) {
    converter.m_currentPath = skvtest::FirstPath(mesh);
    return converter.ReadMeshGeometry(mesh, &geometry);
  }
  static std::vector<int> Face(C3DGeomObject& geometry, UINT i) {
    C3DFace face;
    EXPECT_TRUE(geometry.GetFaceList()->GetFace(i, face));
    return std::vector<int>(face.GetData(), face.GetData() + face.GetSize());
  }
};

TEST_F(MeshGeometry, WorldSpaceIncludesTheTransformObjectSpaceDoesNot) {
  MObject t = MakeTransform("moved");
  skvtest::SetTranslation(t, 1, 2, 3);
  MObject mesh = MakeCube(t, "movedShape");

  // Point 1 of the cube is (0.5, -0.5, 0.5) in object space.
  const struct {
    unsigned int flags;
    float x, y, z;
  } cases[] = {{0x80FF, 1.5f, 1.5f, 3.5f}, {0x00FF, 0.5f, -0.5f, 0.5f}};
  for (const auto& c : cases) {
    CMayaConverter converter(c.flags);
    C3DGeomObject geometry;
    ASSERT_EQ(Read(converter, mesh, geometry), MS::kSuccess);
    const CPointList* points = geometry.GetPointList();
    ASSERT_EQ(points->GetCount(), 8u);
    EXPECT_FLOAT_EQ((*points)[1].x, c.x) << std::hex << c.flags;
    EXPECT_FLOAT_EQ((*points)[1].y, c.y) << std::hex << c.flags;
    EXPECT_FLOAT_EQ((*points)[1].z, c.z) << std::hex << c.flags;
    EXPECT_EQ(geometry.GetFaceList()->GetCount(), 6u);
  }
}

TEST_F(MeshGeometry, FacesKeepMayaOrderAndSize) {
  MObject t = MakeTransform("penta");
  // A pentagon and a triangle sharing points 0 and 4.
  MObject mesh = MakeMesh(t, "pentaShape",
                          {0, 0, 0, 1, 0, 0, 1.5f, 1, 0, 0.5f, 2, 0, -0.5f, 1, 0, -1, 0, 0},
                          {5, 3}, {0, 1, 2, 3, 4, 0, 4, 5});
  CMayaConverter converter(0x80FF);
  C3DGeomObject geometry;
  ASSERT_EQ(Read(converter, mesh, geometry), MS::kSuccess);
  ASSERT_EQ(geometry.GetFaceList()->GetCount(), 2u);
  EXPECT_EQ(Face(geometry, 0), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Face(geometry, 1), (std::vector<int>{0, 4, 5}));
  EXPECT_EQ(geometry.GetFaceList()->GetFaceFlags(0), 0u);
  EXPECT_EQ(geometry.GetPointList()->GetCount(), 6u);
}

TEST_F(MeshGeometry, MeshWithoutPolygonsReadsNothing) {
  MObject t = MakeTransform("dots");
  MFloatPointArray points;
  points.append(MFloatPoint(0, 0, 0));
  points.append(MFloatPoint(1, 0, 0));
  MIntArray counts, connects;
  MFnMesh fn;
  MStatus status;
  MObject mesh = fn.create(2, 0, points, counts, connects, t, &status);
  if (status != MS::kSuccess) GTEST_SKIP() << "Maya refuses a mesh without polygons";
  CMayaConverter converter(0x80FF);
  C3DGeomObject geometry;
  EXPECT_EQ(Read(converter, mesh, geometry), MS::kFailure);
  EXPECT_EQ(geometry.GetPointList()->GetCount(), 0u);
  EXPECT_EQ(geometry.GetFaceList()->GetCount(), 0u);
  EXPECT_EQ(MGlobal::errorLog().length(), 0u) << "no message for a mesh without polygons";
}

TEST_F(MeshGeometry, InvalidCurrentPathInWorldSpaceReadsNothing) {
  MObject mesh = MakeCube(MakeTransform("box"), "boxShape");
  CMayaConverter converter(0x80FF);
  EXPECT_FALSE(converter.GetCurrentPath().isValid());
  C3DGeomObject geometry;
  EXPECT_NE(converter.ReadMeshGeometry(mesh, &geometry), MS::kSuccess);
  EXPECT_EQ(geometry.GetPointList()->GetCount(), 0u);
  EXPECT_EQ(geometry.GetFaceList()->GetCount(), 0u);
  // Object space does not need the path.
  CMayaConverter objectSpace(0x00FF);
  C3DGeomObject local;
  EXPECT_EQ(objectSpace.ReadMeshGeometry(mesh, &local), MS::kSuccess);
  EXPECT_EQ(local.GetPointList()->GetCount(), 8u);
}

TEST_F(MeshGeometry, AttachFailureReturnsItsStatus) {
  MObject t = MakeTransform("notAMesh");
  CMayaConverter converter(0x00FF);
  C3DGeomObject geometry;
  EXPECT_NE(converter.ReadMeshGeometry(t, &geometry), MS::kSuccess);
  EXPECT_EQ(geometry.GetPointList()->GetCount(), 0u);
}

TEST_F(MeshGeometry, GetCurrentPathCopiesOnlyAValidPath) {
  MObject mesh = MakeCube(MakeTransform("box"), "boxShape");
  CMayaConverter converter(0x80FF);
  converter.m_currentPath = skvtest::FirstPath(mesh);
  EXPECT_EQ(skvtest::Utf8(converter.GetCurrentPath().fullPathName()), "|box|boxShape");
  MFileIO::newFile(true);  // the node is gone: the kept path no longer names anything
  EXPECT_FALSE(converter.GetCurrentPath().isValid());
}

}  // namespace
