#pragma once
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>

class OPENMAYA_EXPORT MFnBase {
 public:
  MFnBase();
  virtual ~MFnBase();
  virtual MFn::Type type() const;
  bool hasObj(MFn::Type type) const;
  bool hasObj(const MObject& object) const;
  MObject object(MStatus* status = NULL) const;
  virtual MStatus setObject(MObject& object);
  virtual MStatus setObject(const MObject& object);

 protected:
  friend struct MApiAccess;
  // Attaches when the object is of the function set's family.
  MStatus attach(const MObject& object, MFn::Type family);
  MObject m_object;
};
