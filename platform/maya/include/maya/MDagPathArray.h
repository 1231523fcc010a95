#pragma once
#include <maya/MArrayBase.h>
#include <maya/MDagPath.h>

class MDagPathArray : public skv_detail::MArray<MDagPath> {
 public:
  using skv_detail::MArray<MDagPath>::MArray;
};
