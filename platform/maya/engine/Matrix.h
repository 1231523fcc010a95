#pragma once
// 4x4 matrices in Maya's row-vector convention (p' = p * M, translation in row 3).
#include <array>

namespace mse {

struct Mat4 {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  double& at(int r, int c) { return m[r * 4 + c]; }
  double at(int r, int c) const { return m[r * 4 + c]; }
  static Mat4 identity() { return {}; }
  static Mat4 translation(double x, double y, double z);
  static Mat4 scale(double x, double y, double z);
  static Mat4 rotX(double a);
  static Mat4 rotY(double a);
  static Mat4 rotZ(double a);
  static Mat4 fromQuaternion(double x, double y, double z, double w);
  Mat4 operator*(const Mat4& b) const;
  Mat4 inverse(bool* ok = nullptr) const;
  Mat4 transpose() const;
  void transformPoint(double& x, double& y, double& z) const;   // w = 1
  void transformVector(double& x, double& y, double& z) const;  // w = 0
  bool isIdentity(double tol = 0) const;
};

}  // namespace mse
