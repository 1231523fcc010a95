#pragma once
// Rotations for the rig evaluators, in Maya's row-vector convention: orthonormal parts
// of matrices, Euler angles in any rotate order, quaternions and their weighted means.
#include "engine/Matrix.h"
#include "engine/TransformMath.h"

#include <array>
#include <cstdint>

namespace mse::eval {

using Vec3 = std::array<double, 3>;
using Quat = std::array<double, 4>;  // x y z w

Vec3 sub(const Vec3& a, const Vec3& b);
Vec3 add(const Vec3& a, const Vec3& b);
Vec3 scaled(const Vec3& a, double s);
double dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
double length(const Vec3& a);
// a / |a|, or zero when a has no length.
Vec3 normalized(const Vec3& a);

Vec3 translationOf(const Mat4& m);
Vec3 rowOf(const Mat4& m, int r);
Vec3 transformPoint(const Mat4& m, const Vec3& p);
Vec3 transformVector(const Mat4& m, const Vec3& v);
// The rotation of m: its upper 3x3 with the scale and shear taken out (rows made
// orthonormal, a mirrored basis turned right-handed), no translation.
Mat4 rotationOf(const Mat4& m);
// Rows x, y, z as the upper 3x3.
Mat4 fromRows(const Vec3& x, const Vec3& y, const Vec3& z);
// v * result turns v about axis (unit) by angle (right-handed).
Mat4 axisAngle(const Vec3& axis, double angle);

// Angles (radians) r with rotationMatrix(r, order) equal to the rotation m.
Vec3 eulerFromRotation(const Mat4& m, RotateOrder order);
Mat4 eulerRotation(const Vec3& r, RotateOrder order);
RotateOrder rotateOrderOf(int64_t ro);

Quat quatFromRotation(const Mat4& m);
Mat4 rotationFromQuat(const Quat& q);

// Weighted mean of rotations: quaternions summed on the hemisphere of the first and
// normalised (identity when the weights cancel).
class QuatMean {
 public:
  void add(const Quat& q, double w);
  Quat result() const;

 private:
  Quat m_sum{0, 0, 0, 0};
  Quat m_first{0, 0, 0, 1};
  bool m_any = false;
};

}  // namespace mse::eval
