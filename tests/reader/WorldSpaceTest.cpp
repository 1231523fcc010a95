// World-space points as the reader gets them, against positions worked out by hand from
// Maya's transform order: p' = p * [-SP] S SH [SP] [ST] [-RP] RA R [RP] [RT] T, with R
// applied axis by axis in the transform's rotate order, and parents after children.
#include <cmath>
#include <string>
#include <vector>

#include "core/MayaConverter.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::MakeMesh;
using skvtest::MakeTransform;

constexpr double kQuarter = M_PI / 2;

struct Vec {
  double x, y, z;
};

// Everything a transform can hold; defaults are Maya's.
struct TransformValues {
  Vec translate{0, 0, 0};
  Vec rotate{0, 0, 0};  // radians
  MTransformationMatrix::RotationOrder order = MTransformationMatrix::kXYZ;
  Vec scale{1, 1, 1};
  Vec shear{0, 0, 0};
  Vec rotatePivot{0, 0, 0};
  Vec scalePivot{0, 0, 0};
  Vec rotatePivotTranslate{0, 0, 0};
  Vec scalePivotTranslate{0, 0, 0};
  Vec rotateAxis{0, 0, 0};  // radians
};

void SetTriple(const MObject& node, const char* xName, const char* yName, const char* zName, const Vec& v) {
  MFnDependencyNode fn(node);
  const char* names[] = {xName, yName, zName};
  const double values[] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    MStatus status;
    MPlug plug = fn.findPlug(names[i], &status);
    ASSERT_EQ(status, MS::kSuccess) << names[i];
    ASSERT_EQ(plug.setValue(values[i]), MS::kSuccess) << names[i];
  }
}

void Apply(const MObject& transform, const TransformValues& v) {
  MFnTransform fn(transform);
  ASSERT_EQ(fn.setTranslation(MVector(v.translate.x, v.translate.y, v.translate.z), MSpace::kTransform),
            MS::kSuccess);
  const double rotation[3] = {v.rotate.x, v.rotate.y, v.rotate.z};
  ASSERT_EQ(fn.setRotation(rotation, v.order), MS::kSuccess);
  const double scale[3] = {v.scale.x, v.scale.y, v.scale.z};
  ASSERT_EQ(fn.setScale(scale), MS::kSuccess);
  const double shear[3] = {v.shear.x, v.shear.y, v.shear.z};
  ASSERT_EQ(fn.setShear(shear), MS::kSuccess);
  SetTriple(transform, "rpx", "rpy", "rpz", v.rotatePivot);
  SetTriple(transform, "spx", "spy", "spz", v.scalePivot);
  SetTriple(transform, "rptx", "rpty", "rptz", v.rotatePivotTranslate);
  SetTriple(transform, "sptx", "spty", "sptz", v.scalePivotTranslate);
  SetTriple(transform, "rax", "ray", "raz", v.rotateAxis);
}

class WorldSpace : public skvtest::ConversionTest {
 protected:
  // Reads a one-triangle mesh whose first point is `p`, below `transform`, in world space.
  Vec ReadFirstPoint(const MObject& transform, const Vec& p) {
    MObject mesh = MakeMesh(transform, "probeShape",
                            {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z), 9, 9, 9,
                             9, 8, 9},
                            {3}, {0, 1, 2});
    CMayaConverter converter(0x80FF);
    converter.m_currentPath = skvtest::FirstPath(mesh);
    C3DGeomObject geometry;
    EXPECT_EQ(converter.ReadMeshGeometry(mesh, &geometry), MS::kSuccess);
    const CPointList* points = geometry.GetPointList();
    if (points->GetCount() != 3) {
      ADD_FAILURE() << "no points read";
      return {NAN, NAN, NAN};
    }
    return {(*points)[0].x, (*points)[0].y, (*points)[0].z};
  }
};

void ExpectNear(const Vec& got, const Vec& want, const std::string& label) {
  EXPECT_NEAR(got.x, want.x, 1e-5) << label;
  EXPECT_NEAR(got.y, want.y, 1e-5) << label;
  EXPECT_NEAR(got.z, want.z, 1e-5) << label;
}

TEST_F(WorldSpace, EveryRotateOrderAppliesItsAxesInTurn) {
  // (1, 2, 3) rotated by 90 degrees about x, y and z, axis by axis in the given order:
  // about x (x, y, z) -> (x, -z, y), about y -> (z, y, -x), about z -> (-y, x, z).
  const struct {
    MTransformationMatrix::RotationOrder order;
    const char* name;
    Vec want;
  } cases[] = {
      {MTransformationMatrix::kXYZ, "xyz", {3, 2, -1}},  {MTransformationMatrix::kYZX, "yzx", {-2, 1, 3}},
      {MTransformationMatrix::kZXY, "zxy", {1, -3, 2}},  {MTransformationMatrix::kXZY, "xzy", {2, 1, -3}},
      {MTransformationMatrix::kYXZ, "yxz", {-1, 3, 2}},  {MTransformationMatrix::kZYX, "zyx", {3, -2, 1}},
  };
  for (const auto& c : cases) {
    MFileIO::newFile(true);
    MObject t = MakeTransform("spun");
    TransformValues v;
    v.rotate = {kQuarter, kQuarter, kQuarter};
    v.order = c.order;
    v.translate = {10, 20, 30};  // after the rotation
    Apply(t, v);
    const Vec want{c.want.x + 10, c.want.y + 20, c.want.z + 30};
    ExpectNear(ReadFirstPoint(t, {1, 2, 3}), want, c.name);
  }
}

TEST_F(WorldSpace, PivotsShearAndRotateAxisTakeTheirPlaceInTheOrder) {
  const struct {
    const char* name;
    TransformValues values;
    Vec point;
    Vec want;
  } cases[] = {
      // (2,0,0) - rp = (1,0,0), about z -> (0,1,0), + rp = (1,1,0), + rpt, + t.
      {"rotate pivot", {.translate = {0, 0, 5}, .rotate = {0, 0, kQuarter}, .rotatePivot = {1, 0, 0},
                        .rotatePivotTranslate = {0, 0, 1}},
       {2, 0, 0}, {1, 1, 6}},
      // (2,0,0) - sp = (1,-1,-1), * 2 = (2,-2,-2), + sp = (3,-1,-1), + spt.
      {"scale pivot", {.scale = {2, 2, 2}, .scalePivot = {1, 1, 1}, .scalePivotTranslate = {0.5, 0, 0}},
       {2, 0, 0}, {3.5, -1, -1}},
      // Scaled about sp to (3,-1,-1), then - rp = (2,-1,-1), about z -> (1,2,-1), + rp, + t.
      {"scale then rotate about their pivots",
       {.translate = {10, 0, 0}, .rotate = {0, 0, kQuarter}, .scale = {2, 2, 2}, .rotatePivot = {1, 0, 0},
        .scalePivot = {1, 1, 1}},
       {2, 0, 0}, {12, 2, -1}},
      // Shear xy moves x by y, xz moves x by z, yz moves y by z.
      {"shear xy", {.shear = {1, 0, 0}}, {1, 2, 3}, {3, 2, 3}},
      {"shear xz", {.shear = {0, 1, 0}}, {1, 2, 3}, {4, 2, 3}},
      {"shear yz", {.shear = {0, 0, 1}}, {1, 2, 3}, {1, 5, 3}},
      // Shear comes before the scale pivot is added back: (2,0,1) - sp(0,0,1) = (2,0,0),
      // * s(1,3,1) = (2,0,0), shear yz does nothing at z = 0, + sp = (2,0,1).
      {"shear inside the scale pivot", {.scale = {1, 3, 1}, .shear = {0, 0, 1}, .scalePivot = {0, 0, 1}},
       {2, 0, 1}, {2, 0, 1}},
      // The rotate axis turns first: about z (1,2,3) -> (-2,1,3), then the rotation about x.
      {"rotate axis before rotate", {.rotate = {kQuarter, 0, 0}, .rotateAxis = {0, 0, kQuarter}},
       {1, 2, 3}, {-2, -3, 1}},
  };
  for (const auto& c : cases) {
    MFileIO::newFile(true);
    MObject t = MakeTransform("placed");
    Apply(t, c.values);
    ExpectNear(ReadFirstPoint(t, c.point), c.want, c.name);
  }
}

TEST_F(WorldSpace, ParentsApplyAfterTheirChildren) {
  MObject parent = MakeTransform("parent");
  TransformValues p;
  p.translate = {0, 10, 0};
  p.rotate = {0, 0, kQuarter};
  Apply(parent, p);
  MObject child = MakeTransform("child", parent);
  TransformValues c;
  c.translate = {1, 0, 0};
  c.scale = {1, 1, 4};
  Apply(child, c);
  // (1,0,1): child scale -> (1,0,4), + (1,0,0) = (2,0,4); parent about z -> (0,2,4), + (0,10,0).
  ExpectNear(ReadFirstPoint(child, {1, 0, 1}), {0, 12, 4}, "parent after child");
}

}  // namespace
