// The lambert family of shader function sets: attribute access by name.
#include <maya/MFnBlinnShader.h>
#include <maya/MFnLambertShader.h>
#include <maya/MFnPhongShader.h>
#include <maya/MFnReflectShader.h>

#include "ApiAccess.h"
#include "engine/Evaluate.h"

MColor MFnLambertShader::colorOf(const char* attr, MStatus* status) const {
  mse::Node* n = MApiAccess::node(m_object);
  mse::PlugPath p;
  if (!n || !resolvePlugName(*n, attr, p)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MColor();
  }
  mse::Value v = mse::evaluate(*n->scene(), *n, p);
  auto t = std::get_if<mse::Tuple>(&v);
  SKV_SET_STATUS(status, t ? MS::kSuccess : MS::kFailure);
  if (!t) return MColor();
  return MColor((float)t->v[0], (float)t->v[1], (float)t->v[2], 1.0f);
}

MStatus MFnLambertShader::setColorOf(const char* attr, const MColor& c) {
  mse::Node* n = MApiAccess::node(m_object);
  mse::PlugPath p;
  if (!n || !resolvePlugName(*n, attr, p)) return MS::kFailure;
  mse::Tuple t;
  t.n = 3;
  t.v[0] = c.r;
  t.v[1] = c.g;
  t.v[2] = c.b;
  return n->setValue(p, t) ? MS::kSuccess : MS::kFailure;
}

float MFnLambertShader::floatOf(const char* attr, MStatus* status) const {
  mse::Node* n = MApiAccess::node(m_object);
  mse::PlugPath p;
  if (!n || !resolvePlugName(*n, attr, p)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  double d = 0;
  bool ok = mse::valueAsDouble(mse::evaluate(*n->scene(), *n, p), d);
  SKV_SET_STATUS(status, ok ? MS::kSuccess : MS::kFailure);
  return (float)d;
}

MStatus MFnLambertShader::setFloatOf(const char* attr, float v) {
  mse::Node* n = MApiAccess::node(m_object);
  mse::PlugPath p;
  if (!n || !resolvePlugName(*n, attr, p)) return MS::kFailure;
  return n->setValue(p, (double)v) ? MS::kSuccess : MS::kFailure;
}

MObject MFnLambertShader::createOfType(const char* type, MStatus* status) {
  mse::Node* n = MApiAccess::scene().createNode(type, std::string(type) + "1");
  if (!n) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  m_object = MApiAccess::object(n);
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}

MFnLambertShader::MFnLambertShader() = default;
MFnLambertShader::MFnLambertShader(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kLambert);
  SKV_SET_STATUS(status, st);
}
MFnLambertShader::~MFnLambertShader() = default;
MFn::Type MFnLambertShader::type() const { return MFn::kLambert; }
MObject MFnLambertShader::create(bool, MStatus* status) { return createOfType("lambert", status); }
MColor MFnLambertShader::color(MStatus* status) const { return colorOf("c", status); }
MStatus MFnLambertShader::setColor(const MColor& c) { return setColorOf("c", c); }
MColor MFnLambertShader::transparency(MStatus* status) const { return colorOf("it", status); }
MStatus MFnLambertShader::setTransparency(const MColor& c) { return setColorOf("it", c); }
MColor MFnLambertShader::ambientColor(MStatus* status) const { return colorOf("ambc", status); }
MStatus MFnLambertShader::setAmbientColor(const MColor& c) { return setColorOf("ambc", c); }
MColor MFnLambertShader::incandescence(MStatus* status) const { return colorOf("ic", status); }
MStatus MFnLambertShader::setIncandescence(const MColor& c) { return setColorOf("ic", c); }
float MFnLambertShader::diffuseCoeff(MStatus* status) const { return floatOf("dc", status); }
MStatus MFnLambertShader::setDiffuseCoeff(float v) { return setFloatOf("dc", v); }
float MFnLambertShader::translucenceCoeff(MStatus* status) const { return floatOf("tc", status); }
MStatus MFnLambertShader::setTranslucenceCoeff(float v) { return setFloatOf("tc", v); }
float MFnLambertShader::glowIntensity(MStatus* status) const { return floatOf("gi", status); }
MStatus MFnLambertShader::setGlowIntensity(float v) { return setFloatOf("gi", v); }

MFnReflectShader::MFnReflectShader() = default;
MFnReflectShader::MFnReflectShader(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kReflect);
  SKV_SET_STATUS(status, st);
}
MFnReflectShader::~MFnReflectShader() = default;
MFn::Type MFnReflectShader::type() const { return MFn::kReflect; }
MColor MFnReflectShader::specularColor(MStatus* status) const { return colorOf("sc", status); }
MStatus MFnReflectShader::setSpecularColor(const MColor& c) { return setColorOf("sc", c); }
float MFnReflectShader::reflectivity(MStatus* status) const { return floatOf("rfl", status); }
MStatus MFnReflectShader::setReflectivity(float v) { return setFloatOf("rfl", v); }
MColor MFnReflectShader::reflectedColor(MStatus* status) const { return colorOf("rc", status); }
MStatus MFnReflectShader::setReflectedColor(const MColor& c) { return setColorOf("rc", c); }

MFnPhongShader::MFnPhongShader() = default;
MFnPhongShader::MFnPhongShader(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kPhong);
  SKV_SET_STATUS(status, st);
}
MFnPhongShader::~MFnPhongShader() = default;
MFn::Type MFnPhongShader::type() const { return MFn::kPhong; }
MObject MFnPhongShader::create(bool, MStatus* status) { return createOfType("phong", status); }
float MFnPhongShader::cosPower(MStatus* status) const { return floatOf("cp", status); }
MStatus MFnPhongShader::setCosPower(float v) { return setFloatOf("cp", v); }

MFnBlinnShader::MFnBlinnShader() = default;
MFnBlinnShader::MFnBlinnShader(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kBlinn);
  SKV_SET_STATUS(status, st);
}
MFnBlinnShader::~MFnBlinnShader() = default;
MFn::Type MFnBlinnShader::type() const { return MFn::kBlinn; }
MObject MFnBlinnShader::create(bool, MStatus* status) { return createOfType("blinn", status); }
float MFnBlinnShader::eccentricity(MStatus* status) const { return floatOf("ec", status); }
MStatus MFnBlinnShader::setEccentricity(float v) { return setFloatOf("ec", v); }
float MFnBlinnShader::specularRollOff(MStatus* status) const { return floatOf("sro", status); }
MStatus MFnBlinnShader::setSpecularRollOff(float v) { return setFloatOf("sro", v); }
