#pragma once
#include <maya/MFnData.h>
#include <maya/MString.h>

class OPENMAYA_EXPORT MFnStringData : public MFnData {
 public:
  MFnStringData();
  MFnStringData(const MObject& object, MStatus* status = NULL);
  ~MFnStringData() override;
  MFn::Type type() const override;
  MObject create(const MString& value, MStatus* status = NULL);
  MString string(MStatus* status = NULL) const;
  MStatus set(const MString& value);
};
