#pragma once
#include <maya/MStatus.h>
#include <maya/MTypes.h>

class OPENMAYA_EXPORT MMatrix {
 public:
  MMatrix();
  explicit MMatrix(const double m[4][4]);
  double operator()(unsigned int row, unsigned int col) const { return matrix[row][col]; }
  double& operator()(unsigned int row, unsigned int col) { return matrix[row][col]; }
  const double* operator[](unsigned int row) const { return matrix[row]; }
  double* operator[](unsigned int row) { return matrix[row]; }
  MMatrix operator*(const MMatrix& o) const;
  MMatrix& operator*=(const MMatrix& o);
  bool operator==(const MMatrix& o) const;
  bool operator!=(const MMatrix& o) const { return !(*this == o); }
  MMatrix inverse() const;
  MMatrix transpose() const;
  MMatrix& setToIdentity();
  bool isEquivalent(const MMatrix& o, double tol = 1e-10) const;
  double det4x4() const;
  double det3x3() const;
  MStatus get(double dest[4][4]) const;
  double matrix[4][4];
  static const MMatrix identity;
};
