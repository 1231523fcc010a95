#pragma once
#include <maya/MFnBase.h>

class OPENMAYA_EXPORT MFnData : public MFnBase {
 public:
  enum Type { kInvalid, kNumeric, kPlugin, kPluginGeometry, kString, kMatrix, kStringArray,
              kDoubleArray, kFloatArray, kIntArray, kPointArray, kVectorArray, kComponentList,
              kMesh, kLattice, kNurbsCurve, kNurbsSurface, kSphere, kDynArrayAttrs,
              kDynSweptGeometry, kSubdSurface, kNObject, kNId, kAny, kLast };
  MFnData();
  MFnData(const MObject& object, MStatus* status = NULL);
  ~MFnData() override;
  MFn::Type type() const override;
};
