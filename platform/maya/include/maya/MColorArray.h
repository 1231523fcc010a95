#pragma once
#include <maya/MArrayBase.h>
#include <maya/MColor.h>

class MColorArray : public skv_detail::MArray<MColor> {
 public:
  using skv_detail::MArray<MColor>::MArray;
};
