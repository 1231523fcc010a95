#pragma once
#include <maya/MFnLambertShader.h>

class OPENMAYA_EXPORT MFnReflectShader : public MFnLambertShader {
 public:
  MFnReflectShader();
  MFnReflectShader(const MObject& object, MStatus* status = NULL);
  ~MFnReflectShader() override;
  MFn::Type type() const override;
  MColor specularColor(MStatus* status = NULL) const;
  MStatus setSpecularColor(const MColor& color);
  float reflectivity(MStatus* status = NULL) const;
  MStatus setReflectivity(float value);
  MColor reflectedColor(MStatus* status = NULL) const;
  MStatus setReflectedColor(const MColor& color);
};
