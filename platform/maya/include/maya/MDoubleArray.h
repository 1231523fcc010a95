#pragma once
#include <maya/MArrayBase.h>

class MDoubleArray : public skv_detail::MArray<double> {
 public:
  using skv_detail::MArray<double>::MArray;
};
