#pragma once
#include <maya/MFnAttribute.h>

class MFnNumericData {
 public:
  enum Type { kInvalid, kBoolean, kByte, kChar, kShort, k2Short, k3Short, kLong, kInt = kLong,
              k2Long, k2Int = k2Long, k3Long, k3Int = k3Long, kFloat, k2Float, k3Float, kDouble,
              k2Double, k3Double, k4Double, kAddr, kLast };
};

class OPENMAYA_EXPORT MFnNumericAttribute : public MFnAttribute {
 public:
  MFnNumericAttribute();
  MFnNumericAttribute(const MObject& object, MStatus* status = NULL);
  ~MFnNumericAttribute() override;
  MFn::Type type() const override;
  MFnNumericData::Type unitType(MStatus* status = NULL) const;
  MStatus getDefault(double& value) const;
};
