#pragma once
#include <maya/MFnReflectShader.h>

class OPENMAYA_EXPORT MFnBlinnShader : public MFnReflectShader {
 public:
  MFnBlinnShader();
  MFnBlinnShader(const MObject& object, MStatus* status = NULL);
  ~MFnBlinnShader() override;
  MFn::Type type() const override;
  MObject create(bool UIvisible = true, MStatus* status = NULL);
  float eccentricity(MStatus* status = NULL) const;
  MStatus setEccentricity(float value);
  float specularRollOff(MStatus* status = NULL) const;
  MStatus setSpecularRollOff(float value);
};
