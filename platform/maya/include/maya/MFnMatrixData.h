#pragma once
#include <maya/MFnData.h>
#include <maya/MMatrix.h>

class OPENMAYA_EXPORT MFnMatrixData : public MFnData {
 public:
  MFnMatrixData();
  MFnMatrixData(const MObject& object, MStatus* status = NULL);
  ~MFnMatrixData() override;
  MFn::Type type() const override;
  MObject create(const MMatrix& matrix, MStatus* status = NULL);
  MMatrix matrix(MStatus* status = NULL) const;
  MStatus set(const MMatrix& matrix);
};
