#pragma once
#include <maya/MColor.h>
#include <maya/MFnDependencyNode.h>

class OPENMAYA_EXPORT MFnLambertShader : public MFnDependencyNode {
 public:
  MFnLambertShader();
  MFnLambertShader(const MObject& object, MStatus* status = NULL);
  ~MFnLambertShader() override;
  MFn::Type type() const override;
  MObject create(bool UIvisible = true, MStatus* status = NULL);

  MColor color(MStatus* status = NULL) const;
  MStatus setColor(const MColor& color);
  MColor transparency(MStatus* status = NULL) const;
  MStatus setTransparency(const MColor& color);
  MColor ambientColor(MStatus* status = NULL) const;
  MStatus setAmbientColor(const MColor& color);
  MColor incandescence(MStatus* status = NULL) const;
  MStatus setIncandescence(const MColor& color);
  float diffuseCoeff(MStatus* status = NULL) const;
  MStatus setDiffuseCoeff(float value);
  float translucenceCoeff(MStatus* status = NULL) const;
  MStatus setTranslucenceCoeff(float value);
  float glowIntensity(MStatus* status = NULL) const;
  MStatus setGlowIntensity(float value);

 protected:
  MColor colorOf(const char* attr, MStatus* status) const;
  MStatus setColorOf(const char* attr, const MColor& c);
  float floatOf(const char* attr, MStatus* status) const;
  MStatus setFloatOf(const char* attr, float v);
  MObject createOfType(const char* type, MStatus* status);
};
