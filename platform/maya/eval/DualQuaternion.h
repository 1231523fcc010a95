#pragma once
// Unit dual quaternions for skinning: a rigid transform as rotation quaternion and dual
// part, blended by weights and applied to points (row-vector matrices, as Maya's).
#include "engine/Matrix.h"

#include <array>

namespace mse::eval {

struct DualQuat {
  std::array<double, 4> real{0, 0, 0, 1};  // x y z w
  std::array<double, 4> dual{0, 0, 0, 0};

  // The rigid part of m: its rotation (the upper 3x3 made orthonormal) and translation.
  // `nonRigid`, when given, receives the rest of the upper 3x3 (S with M = S R), row major.
  static DualQuat fromMatrix(const Mat4& m, double* nonRigid = nullptr);
  // Adds w times q, turned to the hemisphere of `pivot` so that blends take the short way.
  void accumulate(const DualQuat& q, double w, const DualQuat& pivot);
  // Normalised; false when the blend is degenerate (weights cancelling out).
  bool normalize();
  void transformPoint(double& x, double& y, double& z) const;
};

}  // namespace mse::eval
