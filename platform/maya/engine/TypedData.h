#pragma once
// Shared typed attribute data (the values of "-type" attributes and of geometry plugs).
#include "DataKind.h"
#include "Value.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mse {

struct TypedData {
  explicit TypedData(DataKind k) : kind(k) {}
  virtual ~TypedData() = default;
  virtual DataPtr clone() const = 0;
  virtual bool equals(const TypedData& other) const = 0;
  DataKind kind;
};

template <class T>
std::shared_ptr<T> dataAs(const DataPtr& p, DataKind k) {
  return p && p->kind == k ? std::static_pointer_cast<T>(p) : nullptr;
}

struct MatrixData final : TypedData {
  MatrixData() : TypedData(DataKind::Matrix) {}
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row major
  // The 37-value "xform" form, when the file wrote one (kept verbatim for writing back).
  std::vector<double> xform;
  DataPtr clone() const override { return std::make_shared<MatrixData>(*this); }
  bool equals(const TypedData& o) const override;
};

struct StringArrayData final : TypedData {
  StringArrayData() : TypedData(DataKind::StringArray) {}
  std::vector<std::string> values;
  DataPtr clone() const override { return std::make_shared<StringArrayData>(*this); }
  bool equals(const TypedData& o) const override;
};

struct Int32ArrayData final : TypedData {
  Int32ArrayData() : TypedData(DataKind::Int32Array) {}
  std::vector<int32_t> values;
  DataPtr clone() const override { return std::make_shared<Int32ArrayData>(*this); }
  bool equals(const TypedData& o) const override;
};

// doubleArray, floatArray (stored as doubles), pointArray (4 per point), vectorArray (3 per vector).
struct NumberArrayData final : TypedData {
  explicit NumberArrayData(DataKind k) : TypedData(k) {}
  int width() const { return kind == DataKind::PointArray ? 4 : kind == DataKind::VectorArray ? 3 : 1; }
  std::vector<double> values;  // width() per element
  DataPtr clone() const override { return std::make_shared<NumberArrayData>(*this); }
  bool equals(const TypedData& o) const override;
};

// dataPolyComponent: "Index_Data <Edge|Vertex|Face|UV> N" then (index, value) pairs.
struct PolyComponentData final : TypedData {
  PolyComponentData() : TypedData(DataKind::DataPolyComponent) {}
  std::string componentType;  // "Edge", "Vertex", "Face", "UV"
  std::vector<std::pair<int32_t, double>> entries;
  DataPtr clone() const override { return std::make_shared<PolyComponentData>(*this); }
  bool equals(const TypedData& o) const override;
};

// Data the engine does not model (lattice, nurbsTrimface, plug-in types): kept as text.
struct OpaqueData final : TypedData {
  OpaqueData() : TypedData(DataKind::OpaqueData) {}
  std::string typeName;  // the "-type" name
  std::string text;      // the values exactly as written
  DataPtr clone() const override { return std::make_shared<OpaqueData>(*this); }
  bool equals(const TypedData& o) const override;
};

}  // namespace mse
