#include "DataKind.h"

#include <unordered_map>
#include <string>

namespace mse {

bool isTuple(DataKind k) { return k >= DataKind::Float2 && k <= DataKind::Long3; }
bool isNumeric(DataKind k) { return (k >= DataKind::Bool && k <= DataKind::Long3); }

bool isIntegral(DataKind k) {
  switch (k) {
    case DataKind::Bool: case DataKind::Byte: case DataKind::Char: case DataKind::Enum:
    case DataKind::Short: case DataKind::Long: case DataKind::Short2: case DataKind::Short3:
    case DataKind::Long2: case DataKind::Long3:
      return true;
    default:
      return false;
  }
}

bool isTypedData(DataKind k) {
  return k == DataKind::Matrix || (k >= DataKind::Mesh && k <= DataKind::Component);
}

int tupleWidth(DataKind k) {
  switch (k) {
    case DataKind::Float2: case DataKind::Double2: case DataKind::Short2: case DataKind::Long2:
      return 2;
    case DataKind::Float3: case DataKind::Double3: case DataKind::Short3: case DataKind::Long3:
      return 3;
    case DataKind::Float4: case DataKind::Double4:
      return 4;
    default:
      return isNumeric(k) ? 1 : 0;
  }
}

DataKind componentKind(DataKind k) {
  switch (k) {
    case DataKind::Float2: case DataKind::Float3: case DataKind::Float4: return DataKind::Float;
    case DataKind::Double2: case DataKind::Double3: case DataKind::Double4: return DataKind::Double;
    case DataKind::Short2: case DataKind::Short3: return DataKind::Short;
    case DataKind::Long2: case DataKind::Long3: return DataKind::Long;
    default: return k;
  }
}

Scalar scalarOf(DataKind k) {
  switch (componentKind(k)) {
    case DataKind::Bool: case DataKind::Byte: case DataKind::Char: return Scalar::U8;
    case DataKind::Short: return Scalar::I16;
    case DataKind::Enum: case DataKind::Long: return Scalar::I32;
    case DataKind::Float: case DataKind::FloatLinear: case DataKind::FloatAngle: return Scalar::F32;
    case DataKind::Double: case DataKind::DoubleLinear: case DataKind::DoubleAngle:
    case DataKind::Time: return Scalar::F64;
    default: return Scalar::None;
  }
}

namespace {
struct KindName { DataKind k; const char* name; };
const KindName kNames[] = {
    {DataKind::Bool, "bool"}, {DataKind::Byte, "byte"}, {DataKind::Char, "char"},
    {DataKind::Enum, "enum"}, {DataKind::Short, "short"}, {DataKind::Long, "long"},
    {DataKind::Float, "float"}, {DataKind::Double, "double"},
    {DataKind::DoubleLinear, "doubleLinear"}, {DataKind::DoubleAngle, "doubleAngle"},
    {DataKind::FloatLinear, "floatLinear"}, {DataKind::FloatAngle, "floatAngle"},
    {DataKind::Time, "time"}, {DataKind::Float2, "float2"}, {DataKind::Float3, "float3"},
    {DataKind::Float4, "float4"}, {DataKind::Double2, "double2"}, {DataKind::Double3, "double3"},
    {DataKind::Double4, "double4"}, {DataKind::Short2, "short2"}, {DataKind::Short3, "short3"},
    {DataKind::Long2, "long2"}, {DataKind::Long3, "long3"}, {DataKind::String, "string"},
    {DataKind::Matrix, "matrix"}, {DataKind::Message, "message"},
    {DataKind::Compound, "compound"}, {DataKind::Generic, "generic"}, {DataKind::Mesh, "mesh"},
    {DataKind::NurbsSurface, "nurbsSurface"}, {DataKind::NurbsCurve, "nurbsCurve"},
    {DataKind::Subd, "subd"}, {DataKind::ComponentList, "componentList"},
    {DataKind::PolyFaces, "polyFaces"}, {DataKind::StringArray, "stringArray"},
    {DataKind::Int32Array, "Int32Array"}, {DataKind::DoubleArray, "doubleArray"},
    {DataKind::FloatArray, "floatArray"}, {DataKind::PointArray, "pointArray"},
    {DataKind::VectorArray, "vectorArray"}, {DataKind::DataPolyComponent, "dataPolyComponent"},
    {DataKind::MatrixXform, "matrix"}, {DataKind::Lattice, "lattice"},
    {DataKind::NurbsTrimFace, "nurbsTrimface"}, {DataKind::OpaqueData, "opaque"},
};
}  // namespace

std::string_view dataKindName(DataKind k) {
  for (const auto& n : kNames)
    if (n.k == k) return n.name;
  return "";
}

DataKind dataKindFromTypeName(std::string_view name) {
  static const std::unordered_map<std::string, DataKind> table = [] {
    std::unordered_map<std::string, DataKind> t;
    for (const auto& n : kNames)
      if (n.k != DataKind::MatrixXform) t.emplace(n.name, n.k);
    t.emplace("int", DataKind::Long);
    t.emplace("boolean", DataKind::Bool);
    t.emplace("Int32Array", DataKind::Int32Array);
    t.emplace("int32Array", DataKind::Int32Array);
    t.emplace("distance", DataKind::DoubleLinear);
    t.emplace("angle", DataKind::DoubleAngle);
    t.emplace("fltMatrix", DataKind::Matrix);
    t.emplace("floatMatrix", DataKind::Matrix);
    t.emplace("reflectance", DataKind::Float3);
    t.emplace("spectrum", DataKind::Float3);
    t.emplace("reflectanceRGB", DataKind::Float3);
    t.emplace("spectrumRGB", DataKind::Float3);
    t.emplace("addr", DataKind::Long);
    t.emplace("long2", DataKind::Long2);
    t.emplace("long3", DataKind::Long3);
    return t;
  }();
  auto it = table.find(std::string(name));
  return it == table.end() ? DataKind::Invalid : it->second;
}

}  // namespace mse
