#pragma once
#include <maya/MArrayBase.h>

class MUintArray : public skv_detail::MArray<unsigned int> {
 public:
  using skv_detail::MArray<unsigned int>::MArray;
};
