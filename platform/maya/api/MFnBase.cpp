#include <maya/MFnBase.h>

#include "ApiAccess.h"

MFnBase::MFnBase() = default;
MFnBase::~MFnBase() = default;
MFn::Type MFnBase::type() const { return MFn::kBase; }

bool MFnBase::hasObj(MFn::Type type) const { return m_object.hasFn(type); }
bool MFnBase::hasObj(const MObject& object) const { return object.hasFn(type()); }

MObject MFnBase::object(MStatus* status) const {
  SKV_SET_STATUS(status, m_object.isNull() ? MS::kFailure : MS::kSuccess);
  return m_object;
}

MStatus MFnBase::setObject(MObject& object) { return attach(object, type()); }
MStatus MFnBase::setObject(const MObject& object) { return attach(object, type()); }

MStatus MFnBase::attach(const MObject& object, MFn::Type family) {
  if (object.isNull() || !object.hasFn(family)) {
    m_object = MObject();
    return MS::kFailure;  // callers test for kFailure when the object is of another family
  }
  m_object = object;
  return MS::kSuccess;
}
