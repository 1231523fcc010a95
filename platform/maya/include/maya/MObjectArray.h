#pragma once
#include <maya/MArrayBase.h>
#include <maya/MObject.h>

class MObjectArray : public skv_detail::MArray<MObject> {
 public:
  using skv_detail::MArray<MObject>::MArray;
};
