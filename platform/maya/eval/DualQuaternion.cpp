#include "eval/DualQuaternion.h"

#include <cmath>

namespace mse::eval {

namespace {

using Q = std::array<double, 4>;

Q mul(const Q& a, const Q& b) {
  return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
          a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
          a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
          a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

double dot(const Q& a, const Q& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

}  // namespace

DualQuat DualQuat::fromMatrix(const Mat4& m, double* nonRigid) {
  // Rows of the upper 3x3 are the images of the axes (p' = p M); Gram-Schmidt keeps the
  // rotation of a matrix that also scales.
  double r[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = m.at(i, j);
  auto normalizeRow = [&](int i) {
    const double l = std::sqrt(r[i][0] * r[i][0] + r[i][1] * r[i][1] + r[i][2] * r[i][2]);
    if (l > 0)
      for (double& c : r[i]) c /= l;
  };
  normalizeRow(0);
  const double d01 = r[0][0] * r[1][0] + r[0][1] * r[1][1] + r[0][2] * r[1][2];
  for (int j = 0; j < 3; ++j) r[1][j] -= d01 * r[0][j];
  normalizeRow(1);
  r[2][0] = r[0][1] * r[1][2] - r[0][2] * r[1][1];
  r[2][1] = r[0][2] * r[1][0] - r[0][0] * r[1][2];
  r[2][2] = r[0][0] * r[1][1] - r[0][1] * r[1][0];
  if (nonRigid)  // S = M r^T, r being orthonormal
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        nonRigid[i * 3 + j] = m.at(i, 0) * r[j][0] + m.at(i, 1) * r[j][1] + m.at(i, 2) * r[j][2];
  // Column-vector rotation R = r^T; quaternion from its entries R[i][j] = r[j][i].
  auto R = [&](int i, int j) { return r[j][i]; };
  DualQuat q;
  const double tr = R(0, 0) + R(1, 1) + R(2, 2);
  Q& a = q.real;
  if (tr > 0) {
    const double s = std::sqrt(tr + 1) * 2;
    a = {(R(2, 1) - R(1, 2)) / s, (R(0, 2) - R(2, 0)) / s, (R(1, 0) - R(0, 1)) / s, s / 4};
  } else if (R(0, 0) > R(1, 1) && R(0, 0) > R(2, 2)) {
    const double s = std::sqrt(1 + R(0, 0) - R(1, 1) - R(2, 2)) * 2;
    a = {s / 4, (R(0, 1) + R(1, 0)) / s, (R(0, 2) + R(2, 0)) / s, (R(2, 1) - R(1, 2)) / s};
  } else if (R(1, 1) > R(2, 2)) {
    const double s = std::sqrt(1 + R(1, 1) - R(0, 0) - R(2, 2)) * 2;
    a = {(R(0, 1) + R(1, 0)) / s, s / 4, (R(1, 2) + R(2, 1)) / s, (R(0, 2) - R(2, 0)) / s};
  } else {
    const double s = std::sqrt(1 + R(2, 2) - R(0, 0) - R(1, 1)) * 2;
    a = {(R(0, 2) + R(2, 0)) / s, (R(1, 2) + R(2, 1)) / s, s / 4, (R(1, 0) - R(0, 1)) / s};
  }
  const Q t{m.at(3, 0), m.at(3, 1), m.at(3, 2), 0};
  q.dual = mul(t, a);
  for (double& c : q.dual) c *= 0.5;
  return q;
}

void DualQuat::accumulate(const DualQuat& q, double w, const DualQuat& pivot) {
  const double s = dot(q.real, pivot.real) < 0 ? -w : w;
  for (int i = 0; i < 4; ++i) real[size_t(i)] += s * q.real[size_t(i)], dual[size_t(i)] += s * q.dual[size_t(i)];
}

bool DualQuat::normalize() {
  const double l = std::sqrt(dot(real, real));
  if (!(l > 1e-12) || !std::isfinite(l)) return false;
  for (int i = 0; i < 4; ++i) real[size_t(i)] /= l, dual[size_t(i)] /= l;
  return true;
}

void DualQuat::transformPoint(double& x, double& y, double& z) const {
  const Q p{x, y, z, 0};
  const Q c{-real[0], -real[1], -real[2], real[3]};
  const Q rotated = mul(mul(real, p), c);
  // Translation 2 d conj(r), of a unit dual quaternion.
  const Q t = mul(dual, c);
  x = rotated[0] + 2 * t[0];
  y = rotated[1] + 2 * t[1];
  z = rotated[2] + 2 * t[2];
}

}  // namespace mse::eval
