#pragma once
#include <maya/MMatrix.h>
#include <maya/MVector.h>
#include <maya/MStatus.h>

class OPENMAYA_EXPORT MTransformationMatrix {
 public:
  enum RotationOrder { kInvalid = 0, kXYZ, kYZX, kZXY, kXZY, kYXZ, kZYX, kLast };
  MTransformationMatrix();
  MTransformationMatrix(const MMatrix& m);
  MMatrix asMatrix() const;
  MMatrix asMatrixInverse() const;
  MVector getTranslation(MSpace::Space space, MStatus* status = NULL) const;
  MStatus setTranslation(const MVector& v, MSpace::Space space);
  MStatus getScale(double scale[3], MSpace::Space space) const;
  MStatus setScale(const double scale[3], MSpace::Space space);
  MStatus getRotation(double rotation[3], RotationOrder& order) const;
  MStatus setRotation(const double rotation[3], RotationOrder order);
  static const MTransformationMatrix identity;

 private:
  // Decomposed form (translation, xyz rotation, scale, shear) kept with the matrix.
  void decompose();
  void compose();
  MMatrix m_matrix;
  double m_t[3] = {0, 0, 0}, m_r[3] = {0, 0, 0}, m_s[3] = {1, 1, 1}, m_sh[3] = {0, 0, 0};
  RotationOrder m_order = kXYZ;
};
