#include <maya/MFnAttribute.h>
#include <maya/MFnNumericAttribute.h>

#include "ApiAccess.h"

namespace {
const mse::AttrDef* defOf(const MObject& o, MStatus* status) {
  const mse::AttrDef* a = MApiAccess::attr(o);
  SKV_SET_STATUS(status, a ? MS::kSuccess : MS::kFailure);
  return a;
}
}  // namespace

MFnAttribute::MFnAttribute() = default;
MFnAttribute::MFnAttribute(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kAttribute);
  SKV_SET_STATUS(status, st);
}
MFnAttribute::~MFnAttribute() = default;
MFn::Type MFnAttribute::type() const { return MFn::kAttribute; }
MStatus MFnAttribute::setObject(MObject& object) { return attach(object, MFn::kAttribute); }
MStatus MFnAttribute::setObject(const MObject& object) { return attach(object, MFn::kAttribute); }

MString MFnAttribute::name(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a ? MString(a->longName) : MString();
}
MString MFnAttribute::shortName(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a ? MString(a->shortName) : MString();
}
bool MFnAttribute::isArray(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->array;
}
bool MFnAttribute::isReadable(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->has(mse::kAttrReadable);
}
bool MFnAttribute::isWritable(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->has(mse::kAttrWritable);
}
bool MFnAttribute::isStorable(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->has(mse::kAttrStorable);
}
bool MFnAttribute::isHidden(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->has(mse::kAttrHidden);
}
bool MFnAttribute::isDynamic(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->has(mse::kAttrDynamic);
}
bool MFnAttribute::isKeyable(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->has(mse::kAttrKeyable);
}
bool MFnAttribute::isUsedAsColor(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  return a && a->has(mse::kAttrUsedAsColor);
}
MObject MFnAttribute::parent(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  if (!a || !a->parent) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  return MApiAccess::relatedAttr(m_object, a->parent);
}

MFnNumericAttribute::MFnNumericAttribute() = default;
MFnNumericAttribute::MFnNumericAttribute(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kNumericAttribute);
  SKV_SET_STATUS(status, st);
}
MFnNumericAttribute::~MFnNumericAttribute() = default;
MFn::Type MFnNumericAttribute::type() const { return MFn::kNumericAttribute; }

MFnNumericData::Type MFnNumericAttribute::unitType(MStatus* status) const {
  const mse::AttrDef* a = defOf(m_object, status);
  if (!a) return MFnNumericData::kInvalid;
  using K = mse::DataKind;
  switch (a->kind) {
    case K::Bool: return MFnNumericData::kBoolean;
    case K::Byte: return MFnNumericData::kByte;
    case K::Char: return MFnNumericData::kChar;
    case K::Short: return MFnNumericData::kShort;
    case K::Short2: return MFnNumericData::k2Short;
    case K::Short3: return MFnNumericData::k3Short;
    case K::Long: case K::Enum: return MFnNumericData::kLong;
    case K::Long2: return MFnNumericData::k2Long;
    case K::Long3: return MFnNumericData::k3Long;
    case K::Float: return MFnNumericData::kFloat;
    case K::Float2: return MFnNumericData::k2Float;
    case K::Float3: return MFnNumericData::k3Float;
    case K::Double: return MFnNumericData::kDouble;
    case K::Double2: return MFnNumericData::k2Double;
    case K::Double3: return MFnNumericData::k3Double;
    case K::Double4: return MFnNumericData::k4Double;
    default: return MFnNumericData::kInvalid;
  }
}

MStatus MFnNumericAttribute::getDefault(double& value) const {
  const mse::AttrDef* a = MApiAccess::attr(m_object);
  if (!a) return MS::kFailure;
  value = 0;
  mse::valueAsDouble(a->defaultValue, value);
  return MS::kSuccess;
}
