#include "eval/RotationMath.h"

#include <algorithm>
#include <cmath>

namespace mse::eval {

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scaled(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const Vec3& a) { return std::sqrt(dot(a, a)); }
Vec3 normalized(const Vec3& a) {
  const double l = length(a);
  return l > 1e-300 && std::isfinite(l) ? scaled(a, 1 / l) : Vec3{0, 0, 0};
}

Vec3 translationOf(const Mat4& m) { return {m.at(3, 0), m.at(3, 1), m.at(3, 2)}; }
Vec3 rowOf(const Mat4& m, int r) { return {m.at(r, 0), m.at(r, 1), m.at(r, 2)}; }
Vec3 transformPoint(const Mat4& m, const Vec3& p) {
  Vec3 r = p;
  m.transformPoint(r[0], r[1], r[2]);
  return r;
}
Vec3 transformVector(const Mat4& m, const Vec3& v) {
  Vec3 r = v;
  m.transformVector(r[0], r[1], r[2]);
  return r;
}

Mat4 fromRows(const Vec3& x, const Vec3& y, const Vec3& z) {
  Mat4 r;
  for (int c = 0; c < 3; ++c) r.at(0, c) = x[c], r.at(1, c) = y[c], r.at(2, c) = z[c];
  return r;
}

Mat4 rotationOf(const Mat4& m) {
  Vec3 x = normalized(rowOf(m, 0)), y = rowOf(m, 1);
  if (length(x) == 0) return Mat4{};
  y = normalized(sub(y, scaled(x, dot(x, y))));
  Vec3 z = cross(x, y);
  if (length(y) == 0 || length(z) == 0) return Mat4{};
  return fromRows(x, y, z);
}

Mat4 axisAngle(const Vec3& k, double a) {
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  // Column-vector Rodrigues matrix, transposed for row vectors.
  const double cm[3][3] = {{c + t * k[0] * k[0], t * k[0] * k[1] - s * k[2], t * k[0] * k[2] + s * k[1]},
                           {t * k[0] * k[1] + s * k[2], c + t * k[1] * k[1], t * k[1] * k[2] - s * k[0]},
                           {t * k[0] * k[2] - s * k[1], t * k[1] * k[2] + s * k[0], c + t * k[2] * k[2]}};
  Mat4 r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.at(i, j) = cm[j][i];
  return r;
}

RotateOrder rotateOrderOf(int64_t ro) { return ro >= 0 && ro <= 5 ? RotateOrder(ro) : RotateOrder::XYZ; }

Mat4 eulerRotation(const Vec3& r, RotateOrder order) { return rotationMatrix(r[0], r[1], r[2], order); }

Vec3 eulerFromRotation(const Mat4& m, RotateOrder order) {
  // Axes in the order they apply (first, second, third); column-vector form
  // Rc = R_k(c) R_j(b) R_i(a) is the transpose of the row-vector matrix.
  static const int kAxes[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
  const int* ax = kAxes[int(order)];
  const int i = ax[0], j = ax[1], k = ax[2];
  const double sign = (int(order) <= 2) ? 1.0 : -1.0;  // even or odd permutation
  auto rc = [&](int r, int c) { return m.at(c, r); };
  double a, b, c;
  const double sb = std::clamp(-sign * rc(k, i), -1.0, 1.0);
  b = std::asin(sb);
  if (std::abs(sb) < 1 - 1e-12) {
    a = std::atan2(sign * rc(k, j), rc(k, k));
    c = std::atan2(sign * rc(j, i), rc(i, i));
  } else {
    // Gimbal lock: the first and third axes coincide; put it all on the first.
    c = 0;
    a = std::atan2(-sign * rc(j, k), rc(j, j));
  }
  Vec3 out{0, 0, 0};
  out[size_t(i)] = a, out[size_t(j)] = b, out[size_t(k)] = c;
  return out;
}

Quat quatFromRotation(const Mat4& m) {
  // Column-vector matrix entries are the transpose of the row-vector ones.
  auto r = [&](int a, int b) { return m.at(b, a); };
  const double tr = r(0, 0) + r(1, 1) + r(2, 2);
  Quat q;
  if (tr > 0) {
    const double s = std::sqrt(tr + 1) * 2;
    q = {(r(2, 1) - r(1, 2)) / s, (r(0, 2) - r(2, 0)) / s, (r(1, 0) - r(0, 1)) / s, 0.25 * s};
  } else if (r(0, 0) > r(1, 1) && r(0, 0) > r(2, 2)) {
    const double s = std::sqrt(1 + r(0, 0) - r(1, 1) - r(2, 2)) * 2;
    q = {0.25 * s, (r(0, 1) + r(1, 0)) / s, (r(0, 2) + r(2, 0)) / s, (r(2, 1) - r(1, 2)) / s};
  } else if (r(1, 1) > r(2, 2)) {
    const double s = std::sqrt(1 + r(1, 1) - r(0, 0) - r(2, 2)) * 2;
    q = {(r(0, 1) + r(1, 0)) / s, 0.25 * s, (r(1, 2) + r(2, 1)) / s, (r(0, 2) - r(2, 0)) / s};
  } else {
    const double s = std::sqrt(1 + r(2, 2) - r(0, 0) - r(1, 1)) * 2;
    q = {(r(0, 2) + r(2, 0)) / s, (r(1, 2) + r(2, 1)) / s, 0.25 * s, (r(1, 0) - r(0, 1)) / s};
  }
  return q;
}

Mat4 rotationFromQuat(const Quat& q) { return Mat4::fromQuaternion(q[0], q[1], q[2], q[3]); }

void QuatMean::add(const Quat& q, double w) {
  if (!m_any) m_first = q, m_any = true;
  const double d = q[0] * m_first[0] + q[1] * m_first[1] + q[2] * m_first[2] + q[3] * m_first[3];
  const double s = d < 0 ? -w : w;
  for (int i = 0; i < 4; ++i) m_sum[size_t(i)] += s * q[size_t(i)];
}

Quat QuatMean::result() const {
  const double n = std::sqrt(m_sum[0] * m_sum[0] + m_sum[1] * m_sum[1] + m_sum[2] * m_sum[2] + m_sum[3] * m_sum[3]);
  if (!(n > 1e-12)) return {0, 0, 0, 1};
  return {m_sum[0] / n, m_sum[1] / n, m_sum[2] / n, m_sum[3] / n};
}

}  // namespace mse::eval
