#pragma once
#include <maya/MFnDagNode.h>
#include <maya/MPoint.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

class OPENMAYA_EXPORT MFnTransform : public MFnDagNode {
 public:
  MFnTransform();
  MFnTransform(const MObject& object, MStatus* status = NULL);
  MFnTransform(const MDagPath& path, MStatus* status = NULL);
  ~MFnTransform() override;
  MFn::Type type() const override;

  // Creates a transform under parent (the world when null) and attaches to it.
  MObject create(const MObject& parent = MObject::kNullObj, MStatus* status = NULL);

  MTransformationMatrix transformation(MStatus* status = NULL) const;
  MStatus set(const MTransformationMatrix& transform);
  MVector getTranslation(MSpace::Space space, MStatus* status = NULL) const;
  MStatus setTranslation(const MVector& vec, MSpace::Space space);
  MStatus getScale(double scale[3]) const;
  MStatus setScale(const double scale[3]);
  MStatus getShear(double shear[3]) const;
  MStatus setShear(const double shear[3]);
  MStatus getRotation(double rotation[3], MTransformationMatrix::RotationOrder& order) const;
  MStatus setRotation(const double rotation[3], MTransformationMatrix::RotationOrder order);
  MTransformationMatrix::RotationOrder rotationOrder(MStatus* status = NULL) const;
  MStatus setRotationOrder(MTransformationMatrix::RotationOrder order, bool reorder);
  MPoint rotatePivot(MSpace::Space space, MStatus* status = NULL) const;
  MStatus setRotatePivot(const MPoint& point, MSpace::Space space, bool balance);
  MPoint scalePivot(MSpace::Space space, MStatus* status = NULL) const;
  MStatus setScalePivot(const MPoint& point, MSpace::Space space, bool balance);
};
