#pragma once
#include <maya/MArrayBase.h>

class MIntArray : public skv_detail::MArray<int> {
 public:
  using skv_detail::MArray<int>::MArray;
};
