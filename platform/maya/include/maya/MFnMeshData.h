#pragma once
#include <maya/MFnData.h>

class OPENMAYA_EXPORT MFnMeshData : public MFnData {
 public:
  MFnMeshData();
  MFnMeshData(const MObject& object, MStatus* status = NULL);
  ~MFnMeshData() override;
  MFn::Type type() const override;
  MStatus setObject(MObject& object) override;
  MStatus setObject(const MObject& object) override;
  MObject create(MStatus* status = NULL);
};
