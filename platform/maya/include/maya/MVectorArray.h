#pragma once
#include <maya/MArrayBase.h>
#include <maya/MVector.h>

class MVectorArray : public skv_detail::MArray<MVector> {
 public:
  using skv_detail::MArray<MVector>::MArray;
};
