#pragma once
#include <maya/MArrayBase.h>
#include <maya/MPoint.h>

class MPointArray : public skv_detail::MArray<MPoint> {
 public:
  using skv_detail::MArray<MPoint>::MArray;
};
