#include <maya/MObject.h>

#include "ApiAccess.h"
#include "engine/ComponentList.h"
#include "engine/TypedData.h"

const MObject MObject::kNullObj;

MObject::MObject() = default;
MObject::MObject(const MObject& o) = default;
MObject::MObject(MObject&& o) noexcept = default;
MObject::~MObject() = default;
MObject& MObject::operator=(const MObject& o) = default;
MObject& MObject::operator=(MObject&& o) noexcept = default;

namespace {
MFn::Type dataApiType(const mse::TypedData& d) {
  using K = mse::DataKind;
  switch (d.kind) {
    case K::Mesh: return MFn::kMeshData;
    case K::NurbsSurface: return MFn::kNurbsSurfaceData;
    case K::NurbsCurve: return MFn::kNurbsCurveData;
    case K::Subd: return MFn::kSubdivData;
    case K::ComponentList: return MFn::kComponentListData;
    case K::StringArray: return MFn::kStringArrayData;
    case K::Int32Array: return MFn::kIntArrayData;
    case K::DoubleArray: return MFn::kDoubleArrayData;
    case K::FloatArray: return MFn::kFloatArrayData;
    case K::PointArray: return MFn::kPointArrayData;
    case K::VectorArray: return MFn::kVectorArrayData;
    case K::Matrix: return MFn::kMatrixData;
    case K::Component: return (MFn::Type) static_cast<const mse::ComponentData&>(d).apiType;
    default: return MFn::kData;
  }
}
MFn::Type attrApiType(const mse::AttrDef& a) {
  using K = mse::DataKind;
  if (a.kind == K::Compound) return MFn::kCompoundAttribute;
  if (a.kind == K::Message) return MFn::kMessageAttribute;
  if (a.kind == K::Enum) return MFn::kEnumAttribute;
  if (a.kind == K::Matrix) return MFn::kMatrixAttribute;
  if (a.kind == K::Generic) return MFn::kGenericAttribute;
  if (a.kind == K::DoubleLinear || a.kind == K::DoubleAngle || a.kind == K::Time) return MFn::kUnitAttribute;
  if (mse::isNumeric(a.kind)) return MFn::kNumericAttribute;
  return MFn::kTypedAttribute;
}
}  // namespace

bool MObject::isNull() const {
  switch (m_kind) {
    case kNodeRef: return MApiAccess::node(*this) == nullptr;
    case kDataRef: return !m_data;
    case kAttrRef: return MApiAccess::attr(*this) == nullptr;
    default: return true;
  }
}

MFn::Type MObject::apiType() const {
  if (mse::Node* n = MApiAccess::node(*this)) return (MFn::Type)n->type()->apiType;
  if (m_kind == kDataRef && m_data) return dataApiType(*m_data);
  if (const mse::AttrDef* a = MApiAccess::attr(*this)) return attrApiType(*a);
  return MFn::kInvalid;
}

bool MObject::hasFn(MFn::Type fs) const {
  if (mse::Node* n = MApiAccess::node(*this)) return n->type()->hasFn(fs);
  if (m_kind == kDataRef && m_data) {
    MFn::Type t = dataApiType(*m_data);
    if (fs == t || fs == MFn::kBase) return true;
    if (m_data->kind == mse::DataKind::Component)
      return fs == MFn::kComponent || fs == MFn::kSingleIndexedComponent ||
             (fs == MFn::kMeshComponent && (t == MFn::kMeshPolygonComponent || t == MFn::kMeshVertComponent ||
                                            t == MFn::kMeshEdgeComponent || t == MFn::kMeshMapComponent));
    return fs == MFn::kData;
  }
  if (const mse::AttrDef* a = MApiAccess::attr(*this)) {
    MFn::Type t = attrApiType(*a);
    return fs == t || fs == MFn::kAttribute || fs == MFn::kBase;
  }
  return false;
}

const char* MObject::apiTypeStr() const {
  if (mse::Node* n = MApiAccess::node(*this)) return n->typeName().c_str();
  if (m_kind == kDataRef && m_data) return "kData";
  if (m_kind == kAttrRef) return "kAttribute";
  return "kInvalid";
}

bool MObject::operator==(const MObject& o) const {
  bool an = isNull(), bn = o.isNull();
  if (an || bn) return an && bn;
  if (m_kind != o.m_kind) return false;
  switch (m_kind) {
    case kNodeRef: return MApiAccess::node(*this) == MApiAccess::node(o);
    case kDataRef: return m_data == o.m_data;
    case kAttrRef: return m_attr == o.m_attr;
    default: return true;
  }
}

bool MObject::operator!=(const MObject& o) const { return !(*this == o); }
