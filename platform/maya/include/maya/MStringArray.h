#pragma once
#include <maya/MArrayBase.h>
#include <maya/MString.h>

class MStringArray : public skv_detail::MArray<MString> {
 public:
  using skv_detail::MArray<MString>::MArray;
};
