#pragma once
#include <maya/MArrayBase.h>
#include <maya/MFloatVector.h>

class MFloatVectorArray : public skv_detail::MArray<MFloatVector> {
 public:
  using skv_detail::MArray<MFloatVector>::MArray;
};
