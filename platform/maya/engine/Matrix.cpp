#include "Matrix.h"

#include <cmath>

namespace mse {

Mat4 Mat4::translation(double x, double y, double z) {
  Mat4 r;
  r.at(3, 0) = x;
  r.at(3, 1) = y;
  r.at(3, 2) = z;
  return r;
}

Mat4 Mat4::scale(double x, double y, double z) {
  Mat4 r;
  r.at(0, 0) = x;
  r.at(1, 1) = y;
  r.at(2, 2) = z;
  return r;
}

Mat4 Mat4::rotX(double a) {
  Mat4 r;
  double c = std::cos(a), s = std::sin(a);
  r.at(1, 1) = c; r.at(1, 2) = s;
  r.at(2, 1) = -s; r.at(2, 2) = c;
  return r;
}

Mat4 Mat4::rotY(double a) {
  Mat4 r;
  double c = std::cos(a), s = std::sin(a);
  r.at(0, 0) = c; r.at(0, 2) = -s;
  r.at(2, 0) = s; r.at(2, 2) = c;
  return r;
}

Mat4 Mat4::rotZ(double a) {
  Mat4 r;
  double c = std::cos(a), s = std::sin(a);
  r.at(0, 0) = c; r.at(0, 1) = s;
  r.at(1, 0) = -s; r.at(1, 1) = c;
  return r;
}

Mat4 Mat4::fromQuaternion(double x, double y, double z, double w) {
  double n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n == 0) return {};
  x /= n; y /= n; z /= n; w /= n;
  Mat4 r;
  // Row-vector form (the transpose of the column-vector rotation).
  r.at(0, 0) = 1 - 2 * (y * y + z * z);
  r.at(0, 1) = 2 * (x * y + z * w);
  r.at(0, 2) = 2 * (x * z - y * w);
  r.at(1, 0) = 2 * (x * y - z * w);
  r.at(1, 1) = 1 - 2 * (x * x + z * z);
  r.at(1, 2) = 2 * (y * z + x * w);
  r.at(2, 0) = 2 * (x * z + y * w);
  r.at(2, 1) = 2 * (y * z - x * w);
  r.at(2, 2) = 1 - 2 * (x * x + y * y);
  return r;
}

Mat4 Mat4::operator*(const Mat4& b) const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += at(i, k) * b.at(k, j);
      r.at(i, j) = s;
    }
  return r;
}

Mat4 Mat4::transpose() const {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.at(i, j) = at(j, i);
  return r;
}

Mat4 Mat4::inverse(bool* ok) const {
  // Gauss-Jordan with partial pivoting.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = at(i, j);
      a[i][j + 4] = i == j ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int piv = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[piv][c])) piv = r;
    if (std::fabs(a[piv][c]) < 1e-300) {
      if (ok) *ok = false;
      return {};
    }
    if (piv != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[piv][j]);
    double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r)
      if (r != c) {
        double f = a[r][c];
        if (f != 0)
          for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
      }
  }
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.at(i, j) = a[i][j + 4];
  if (ok) *ok = true;
  return r;
}

void Mat4::transformPoint(double& x, double& y, double& z) const {
  double nx = x * at(0, 0) + y * at(1, 0) + z * at(2, 0) + at(3, 0);
  double ny = x * at(0, 1) + y * at(1, 1) + z * at(2, 1) + at(3, 1);
  double nz = x * at(0, 2) + y * at(1, 2) + z * at(2, 2) + at(3, 2);
  double nw = x * at(0, 3) + y * at(1, 3) + z * at(2, 3) + at(3, 3);
  if (nw != 0 && nw != 1) {
    nx /= nw; ny /= nw; nz /= nw;
  }
  x = nx; y = ny; z = nz;
}

void Mat4::transformVector(double& x, double& y, double& z) const {
  double nx = x * at(0, 0) + y * at(1, 0) + z * at(2, 0);
  double ny = x * at(0, 1) + y * at(1, 1) + z * at(2, 1);
  double nz = x * at(0, 2) + y * at(1, 2) + z * at(2, 2);
  x = nx; y = ny; z = nz;
}

bool Mat4::isIdentity(double tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(at(i, j) - (i == j ? 1 : 0)) > tol) return false;
  return true;
}

}  // namespace mse
