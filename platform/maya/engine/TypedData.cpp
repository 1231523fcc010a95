#include "TypedData.h"

namespace mse {

bool MatrixData::equals(const TypedData& o) const {
  auto& b = static_cast<const MatrixData&>(o);
  return m == b.m && xform == b.xform;
}
bool StringArrayData::equals(const TypedData& o) const {
  return values == static_cast<const StringArrayData&>(o).values;
}
bool Int32ArrayData::equals(const TypedData& o) const {
  return values == static_cast<const Int32ArrayData&>(o).values;
}
bool NumberArrayData::equals(const TypedData& o) const {
  return values == static_cast<const NumberArrayData&>(o).values;
}
bool PolyComponentData::equals(const TypedData& o) const {
  auto& b = static_cast<const PolyComponentData&>(o);
  return componentType == b.componentType && entries == b.entries;
}
bool OpaqueData::equals(const TypedData& o) const {
  auto& b = static_cast<const OpaqueData&>(o);
  return typeName == b.typeName && text == b.text;
}

}  // namespace mse
