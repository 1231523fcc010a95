#pragma once
#include <maya/MFnBase.h>
#include <maya/MString.h>

class OPENMAYA_EXPORT MFnAttribute : public MFnBase {
 public:
  MFnAttribute();
  MFnAttribute(const MObject& object, MStatus* status = NULL);
  ~MFnAttribute() override;
  MFn::Type type() const override;
  MStatus setObject(MObject& object) override;
  MStatus setObject(const MObject& object) override;

  MString name(MStatus* status = NULL) const;
  MString shortName(MStatus* status = NULL) const;
  bool isArray(MStatus* status = NULL) const;
  bool isReadable(MStatus* status = NULL) const;
  bool isWritable(MStatus* status = NULL) const;
  bool isStorable(MStatus* status = NULL) const;
  bool isHidden(MStatus* status = NULL) const;
  bool isDynamic(MStatus* status = NULL) const;
  bool isKeyable(MStatus* status = NULL) const;
  bool isUsedAsColor(MStatus* status = NULL) const;
  MObject parent(MStatus* status = NULL) const;
};
