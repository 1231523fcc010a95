#pragma once
#include <maya/MFnReflectShader.h>

class OPENMAYA_EXPORT MFnPhongShader : public MFnReflectShader {
 public:
  MFnPhongShader();
  MFnPhongShader(const MObject& object, MStatus* status = NULL);
  ~MFnPhongShader() override;
  MFn::Type type() const override;
  MObject create(bool UIvisible = true, MStatus* status = NULL);
  float cosPower(MStatus* status = NULL) const;
  MStatus setCosPower(float value);
};
