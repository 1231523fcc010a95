#pragma once
#include <maya/MArrayBase.h>
#include <maya/MPlug.h>

class MPlugArray : public skv_detail::MArray<MPlug> {
 public:
  using skv_detail::MArray<MPlug>::MArray;
};
