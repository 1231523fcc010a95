#pragma once
#include <maya/MArrayBase.h>
#include <maya/MFloatPoint.h>

class MFloatPointArray : public skv_detail::MArray<MFloatPoint> {
 public:
  using skv_detail::MArray<MFloatPoint>::MArray;
};
