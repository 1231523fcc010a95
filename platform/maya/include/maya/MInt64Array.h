#pragma once
#include <maya/MArrayBase.h>

class MInt64Array : public skv_detail::MArray<long long> {
 public:
  using skv_detail::MArray<long long>::MArray;
};
