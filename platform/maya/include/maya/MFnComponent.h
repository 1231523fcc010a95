#pragma once
#include <maya/MFnBase.h>

class OPENMAYA_EXPORT MFnComponent : public MFnBase {
 public:
  MFnComponent();
  MFnComponent(const MObject& object, MStatus* status = NULL);
  ~MFnComponent() override;
  MFn::Type type() const override;
  MStatus setObject(MObject& object) override;
  MStatus setObject(const MObject& object) override;
  int elementCount(MStatus* status = NULL) const;
  MFn::Type componentType(MStatus* status = NULL) const;
  bool isEmpty(MStatus* status = NULL) const;
  bool isComplete(MStatus* status = NULL) const;
  MStatus setComplete(bool complete);
};
