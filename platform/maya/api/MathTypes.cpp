// Matrices, points, vectors and colours.
#include <maya/MColor.h>
#include <maya/MDGContext.h>
#include <maya/MFloatVector.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include "engine/Matrix.h"

#include <algorithm>
#include <cmath>

MDGContext MDGContext::fsNormal;

const MVector MVector::zero(0, 0, 0);
const MVector MVector::xAxis(1, 0, 0);
const MVector MVector::yAxis(0, 1, 0);
const MVector MVector::zAxis(0, 0, 1);
const MPoint MPoint::origin(0, 0, 0, 1);
const MMatrix MMatrix::identity;
const MTransformationMatrix MTransformationMatrix::identity;

namespace {
mse::Mat4 toMat4(const MMatrix& m) {
  mse::Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.at(i, j) = m.matrix[i][j];
  return r;
}
MMatrix fromMat4(const mse::Mat4& m) {
  MMatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.matrix[i][j] = m.at(i, j);
  return r;
}
}  // namespace

MMatrix::MMatrix() { setToIdentity(); }
MMatrix::MMatrix(const double m[4][4]) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) matrix[i][j] = m[i][j];
}
MMatrix MMatrix::operator*(const MMatrix& o) const { return fromMat4(toMat4(*this) * toMat4(o)); }
MMatrix& MMatrix::operator*=(const MMatrix& o) { return *this = *this * o; }
bool MMatrix::operator==(const MMatrix& o) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (matrix[i][j] != o.matrix[i][j]) return false;
  return true;
}
MMatrix MMatrix::inverse() const { return fromMat4(toMat4(*this).inverse()); }
MMatrix MMatrix::transpose() const { return fromMat4(toMat4(*this).transpose()); }
MMatrix& MMatrix::setToIdentity() {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) matrix[i][j] = i == j ? 1 : 0;
  return *this;
}
bool MMatrix::isEquivalent(const MMatrix& o, double tol) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(matrix[i][j] - o.matrix[i][j]) > tol) return false;
  return true;
}
double MMatrix::det4x4() const {
  const double(*m)[4] = matrix;
  double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1], s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
  double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3], s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
  double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3], s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
  double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3], c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
  double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2], c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
  double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2], c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}
double MMatrix::det3x3() const {
  const double(*m)[4] = matrix;
  return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
         m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}
MStatus MMatrix::get(double dest[4][4]) const {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) dest[i][j] = matrix[i][j];
  return MS::kSuccess;
}

MPoint MPoint::operator*(const MMatrix& m) const {
  double rx = x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0] + w * m.matrix[3][0];
  double ry = x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1] + w * m.matrix[3][1];
  double rz = x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2] + w * m.matrix[3][2];
  double rw = x * m.matrix[0][3] + y * m.matrix[1][3] + z * m.matrix[2][3] + w * m.matrix[3][3];
  return MPoint(rx, ry, rz, rw);
}
MPoint& MPoint::operator*=(const MMatrix& m) { return *this = *this * m; }

MVector MVector::operator*(const MMatrix& m) const {
  return MVector(x * m.matrix[0][0] + y * m.matrix[1][0] + z * m.matrix[2][0],
                 x * m.matrix[0][1] + y * m.matrix[1][1] + z * m.matrix[2][1],
                 x * m.matrix[0][2] + y * m.matrix[1][2] + z * m.matrix[2][2]);
}

MColor::MColor(MColorType type, float c1, float c2, float c3, float alpha) : a(alpha) {
  switch (type) {
    case kRGB:
      r = c1; g = c2; b = c3;
      break;
    case kHSV: {
      // c1 hue in degrees, c2 saturation, c3 value
      float h = std::fmod(c1, 360.0f) / 60.0f, s = c2, v = c3;
      if (h < 0) h += 6;
      int i = (int)h;
      float f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
      switch (i % 6) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
      }
      break;
    }
    case kCMY:
      r = 1 - c1; g = 1 - c2; b = 1 - c3;
      break;
    case kCMYK:
      r = 1 - c1; g = 1 - c2; b = 1 - c3;
      break;
  }
}

// Transformation matrices: translation, xyz rotation, scale and shear from a matrix.
MTransformationMatrix::MTransformationMatrix() = default;
MTransformationMatrix::MTransformationMatrix(const MMatrix& m) : m_matrix(m) { decompose(); }
MMatrix MTransformationMatrix::asMatrix() const { return m_matrix; }
MMatrix MTransformationMatrix::asMatrixInverse() const { return m_matrix.inverse(); }
MVector MTransformationMatrix::getTranslation(MSpace::Space, MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return MVector(m_t[0], m_t[1], m_t[2]);
}
MStatus MTransformationMatrix::setTranslation(const MVector& v, MSpace::Space) {
  m_t[0] = v.x; m_t[1] = v.y; m_t[2] = v.z;
  compose();
  return MS::kSuccess;
}
MStatus MTransformationMatrix::getScale(double s[3], MSpace::Space) const {
  for (int i = 0; i < 3; ++i) s[i] = m_s[i];
  return MS::kSuccess;
}
MStatus MTransformationMatrix::setScale(const double s[3], MSpace::Space) {
  for (int i = 0; i < 3; ++i) m_s[i] = s[i];
  compose();
  return MS::kSuccess;
}
MStatus MTransformationMatrix::getRotation(double r[3], RotationOrder& order) const {
  for (int i = 0; i < 3; ++i) r[i] = m_r[i];
  order = m_order;
  return MS::kSuccess;
}
MStatus MTransformationMatrix::setRotation(const double r[3], RotationOrder order) {
  for (int i = 0; i < 3; ++i) m_r[i] = r[i];
  m_order = order == kInvalid || order == kLast ? kXYZ : order;
  compose();
  return MS::kSuccess;
}
void MTransformationMatrix::compose() {
  mse::Mat4 X = mse::Mat4::rotX(m_r[0]), Y = mse::Mat4::rotY(m_r[1]), Z = mse::Mat4::rotZ(m_r[2]);
  mse::Mat4 R;
  switch (m_order) {
    case kYZX: R = Y * Z * X; break;
    case kZXY: R = Z * X * Y; break;
    case kXZY: R = X * Z * Y; break;
    case kYXZ: R = Y * X * Z; break;
    case kZYX: R = Z * Y * X; break;
    default: R = X * Y * Z; break;
  }
  mse::Mat4 SH;
  SH.at(1, 0) = m_sh[0];
  SH.at(2, 0) = m_sh[1];
  SH.at(2, 1) = m_sh[2];
  mse::Mat4 M = mse::Mat4::scale(m_s[0], m_s[1], m_s[2]) * SH * R * mse::Mat4::translation(m_t[0], m_t[1], m_t[2]);
  m_matrix = fromMat4(M);
}
void MTransformationMatrix::decompose() {
  const double(*m)[4] = m_matrix.matrix;
  m_t[0] = m[3][0]; m_t[1] = m[3][1]; m_t[2] = m[3][2];
  // Rows are scaled, sheared rotation rows (Gram-Schmidt in row order x, y, z).
  double r0[3] = {m[0][0], m[0][1], m[0][2]}, r1[3] = {m[1][0], m[1][1], m[1][2]}, r2[3] = {m[2][0], m[2][1], m[2][2]};
  auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  auto len = [&](const double* a) { return std::sqrt(dot(a, a)); };
  m_s[0] = len(r0);
  for (double& v : r0) v /= m_s[0] ? m_s[0] : 1;
  m_sh[0] = dot(r0, r1);
  for (int i = 0; i < 3; ++i) r1[i] -= m_sh[0] * r0[i];
  m_s[1] = len(r1);
  for (double& v : r1) v /= m_s[1] ? m_s[1] : 1;
  m_sh[0] /= m_s[1] ? m_s[1] : 1;
  m_sh[1] = dot(r0, r2);
  for (int i = 0; i < 3; ++i) r2[i] -= m_sh[1] * r0[i];
  m_sh[2] = dot(r1, r2);
  for (int i = 0; i < 3; ++i) r2[i] -= m_sh[2] * r1[i];
  m_s[2] = len(r2);
  for (double& v : r2) v /= m_s[2] ? m_s[2] : 1;
  m_sh[1] /= m_s[2] ? m_s[2] : 1;
  m_sh[2] /= m_s[2] ? m_s[2] : 1;
  // Row-vector xyz: R = RX * RY * RZ; r0 = (cy cz, cy sz, -sy).
  double sy = -r0[2];
  sy = std::clamp(sy, -1.0, 1.0);
  m_r[1] = std::asin(sy);
  if (std::fabs(sy) < 0.9999999) {
    m_r[0] = std::atan2(r1[2], r2[2]);
    m_r[2] = std::atan2(r0[1], r0[0]);
  } else {
    m_r[0] = std::atan2(-r2[1], r1[1]);
    m_r[2] = 0;
  }
  m_order = kXYZ;
}
