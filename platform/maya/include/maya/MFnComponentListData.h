#pragma once
#include <maya/MFnData.h>

class OPENMAYA_EXPORT MFnComponentListData : public MFnData {
 public:
  MFnComponentListData();
  MFnComponentListData(const MObject& object, MStatus* status = NULL);
  ~MFnComponentListData() override;
  MFn::Type type() const override;
  MStatus setObject(MObject& object) override;
  MStatus setObject(const MObject& object) override;
  MObject create(MStatus* status = NULL);
  unsigned int length(MStatus* status = NULL) const;
  MObject operator[](unsigned int index) const;
  MStatus add(MObject& component);
  MStatus add(const MObject& component);
  bool has(const MObject& component) const;
  MStatus remove(unsigned int index);
  MStatus clear();
};
