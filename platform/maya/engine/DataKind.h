#pragma once
// Kinds of attribute data the scene database stores.
#include <cstdint>
#include <string_view>

namespace mse {

enum class DataKind : uint8_t {
  Invalid,
  // numeric scalars
  Bool, Byte, Char, Enum, Short, Long, Float, Double, DoubleLinear, DoubleAngle, FloatLinear,
  FloatAngle, Time,
  // numeric tuples (children are the components)
  Float2, Float3, Float4, Double2, Double3, Double4, Short2, Short3, Long2, Long3,
  // non-numeric
  String, Matrix, Message, Compound, Generic,
  // typed data
  Mesh, NurbsSurface, NurbsCurve, Subd, ComponentList, PolyFaces, StringArray, Int32Array,
  DoubleArray, FloatArray, PointArray, VectorArray, DataPolyComponent, MatrixXform, Lattice,
  NurbsTrimFace, OpaqueData,
  Component,  // a component object (not an attribute type)
};

// Scalar component type of a numeric kind, as stored in dense arrays.
enum class Scalar : uint8_t { None, U8, I16, I32, F32, F64 };

bool isNumeric(DataKind k);       // scalars and tuples
bool isTuple(DataKind k);         // Float2 .. Long3
bool isIntegral(DataKind k);      // Bool, Byte, Char, Enum, Short, Long, ShortN, LongN
bool isTypedData(DataKind k);     // Mesh .. OpaqueData, plus Matrix and String arrays
int tupleWidth(DataKind k);       // 1 for scalars, 2..4 for tuples, 0 otherwise
Scalar scalarOf(DataKind k);
DataKind componentKind(DataKind tuple);  // Float3 -> Float ...
std::string_view dataKindName(DataKind k);      // "float3", "mesh", ... (the .ma -type spelling)
DataKind dataKindFromTypeName(std::string_view typeName);   // from a -type / -dt / -at name

}  // namespace mse
