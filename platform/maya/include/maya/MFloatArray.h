#pragma once
#include <maya/MArrayBase.h>

class MFloatArray : public skv_detail::MArray<float> {
 public:
  using skv_detail::MArray<float>::MArray;
};
