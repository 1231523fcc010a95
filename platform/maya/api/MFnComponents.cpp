// Components and data function sets.
#include <maya/MFnComponent.h>
#include <maya/MFnComponentListData.h>
#include <maya/MFnData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MFnStringData.h>

#include "ApiAccess.h"
#include "engine/ComponentList.h"
#include "engine/MeshData.h"
#include "engine/TypedData.h"

namespace {
std::shared_ptr<mse::ComponentData> compOf(const MObject& o) {
  auto d = MApiAccess::data(o);
  return d && d->kind == mse::DataKind::Component ? std::static_pointer_cast<mse::ComponentData>(d) : nullptr;
}
std::shared_ptr<mse::ComponentListData> listOf(const MObject& o) {
  auto d = MApiAccess::data(o);
  return d && d->kind == mse::DataKind::ComponentList ? std::static_pointer_cast<mse::ComponentListData>(d) : nullptr;
}
mse::ComponentType typeOf(MFn::Type t) {
  switch (t) {
    case MFn::kMeshPolygonComponent: return mse::ComponentType::Face;
    case MFn::kMeshEdgeComponent: return mse::ComponentType::Edge;
    case MFn::kMeshVertComponent: return mse::ComponentType::Vertex;
    case MFn::kMeshMapComponent: return mse::ComponentType::UV;
    case MFn::kMeshFaceVertComponent: return mse::ComponentType::FaceVertex;
    default: return mse::ComponentType::Other;
  }
}
MFn::Type apiOf(mse::ComponentType t) {
  switch (t) {
    case mse::ComponentType::Face: return MFn::kMeshPolygonComponent;
    case mse::ComponentType::Edge: return MFn::kMeshEdgeComponent;
    case mse::ComponentType::Vertex: return MFn::kMeshVertComponent;
    case mse::ComponentType::UV: return MFn::kMeshMapComponent;
    case mse::ComponentType::FaceVertex: return MFn::kMeshFaceVertComponent;
    default: return MFn::kComponent;
  }
}
}  // namespace

MFnComponent::MFnComponent() = default;
MFnComponent::MFnComponent(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kComponent);
  SKV_SET_STATUS(status, st);
}
MFnComponent::~MFnComponent() = default;
MFn::Type MFnComponent::type() const { return MFn::kComponent; }
MStatus MFnComponent::setObject(MObject& object) { return attach(object, MFn::kComponent); }
MStatus MFnComponent::setObject(const MObject& object) { return attach(object, MFn::kComponent); }

int MFnComponent::elementCount(MStatus* status) const {
  auto c = compOf(m_object);
  SKV_SET_STATUS(status, c ? MS::kSuccess : MS::kFailure);
  return c ? (int)c->indices.size() : 0;
}
MFn::Type MFnComponent::componentType(MStatus* status) const {
  auto c = compOf(m_object);
  SKV_SET_STATUS(status, c ? MS::kSuccess : MS::kFailure);
  return c ? (MFn::Type)c->apiType : MFn::kInvalid;
}
bool MFnComponent::isEmpty(MStatus* status) const {
  auto c = compOf(m_object);
  SKV_SET_STATUS(status, c ? MS::kSuccess : MS::kFailure);
  return !c || (c->indices.empty() && !c->complete);
}
bool MFnComponent::isComplete(MStatus* status) const {
  auto c = compOf(m_object);
  SKV_SET_STATUS(status, c ? MS::kSuccess : MS::kFailure);
  return c && c->complete;
}
MStatus MFnComponent::setComplete(bool complete) {
  auto c = compOf(m_object);
  if (!c) return MS::kFailure;
  c->complete = complete;
  return MS::kSuccess;
}

MFnSingleIndexedComponent::MFnSingleIndexedComponent() = default;
MFnSingleIndexedComponent::MFnSingleIndexedComponent(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kSingleIndexedComponent);
  SKV_SET_STATUS(status, st);
}
MFnSingleIndexedComponent::~MFnSingleIndexedComponent() = default;
MFn::Type MFnSingleIndexedComponent::type() const { return MFn::kSingleIndexedComponent; }

MObject MFnSingleIndexedComponent::create(MFn::Type compType, MStatus* status) {
  mse::ComponentType t = typeOf(compType);
  if (t == mse::ComponentType::Other || t == mse::ComponentType::FaceVertex) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return MObject();
  }
  auto c = std::make_shared<mse::ComponentData>();
  c->type = t;
  c->apiType = compType;
  m_object = MApiAccess::object(mse::DataPtr(c));
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}
MStatus MFnSingleIndexedComponent::addElement(int element) {
  auto c = compOf(m_object);
  if (!c || element < 0) return MS::kFailure;
  int32_t e = element;
  c->addElements(&e, 1);
  return MS::kSuccess;
}
MStatus MFnSingleIndexedComponent::addElements(MIntArray& elements) {
  auto c = compOf(m_object);
  if (!c) return MS::kFailure;
  c->addElements(elements.vec().data(), elements.length());
  return MS::kSuccess;
}
int MFnSingleIndexedComponent::element(int index, MStatus* status) const {
  auto c = compOf(m_object);
  if (!c || index < 0 || (size_t)index >= c->indices.size()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return -1;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return c->indices[(size_t)index];
}
MStatus MFnSingleIndexedComponent::getElements(MIntArray& elements) const {
  auto c = compOf(m_object);
  if (!c) return MS::kFailure;
  elements.vec().assign(c->indices.begin(), c->indices.end());
  return MS::kSuccess;
}
MStatus MFnSingleIndexedComponent::setCompleteData(int numElements) {
  auto c = compOf(m_object);
  if (!c || numElements < 0) return MS::kFailure;
  c->indices.resize((size_t)numElements);
  for (int i = 0; i < numElements; ++i) c->indices[(size_t)i] = i;
  c->complete = true;
  return MS::kSuccess;
}
MStatus MFnSingleIndexedComponent::getCompleteData(int& numElements) const {
  auto c = compOf(m_object);
  if (!c) return MS::kFailure;
  numElements = c->complete ? (int)c->indices.size() : 0;
  return MS::kSuccess;
}

MFnData::MFnData() = default;
MFnData::MFnData(const MObject& object, MStatus* status) {
  MStatus st = attach(object, MFn::kData);
  if (!st && MApiAccess::data(object)) {
    m_object = object;
    st = MS::kSuccess;
  }
  SKV_SET_STATUS(status, st);
}
MFnData::~MFnData() = default;
MFn::Type MFnData::type() const { return MFn::kData; }

MFnComponentListData::MFnComponentListData() = default;
MFnComponentListData::MFnComponentListData(const MObject& object, MStatus* status) {
  MStatus st = setObject(object);
  SKV_SET_STATUS(status, st);
}
MFnComponentListData::~MFnComponentListData() = default;
MFn::Type MFnComponentListData::type() const { return MFn::kComponentListData; }
MStatus MFnComponentListData::setObject(MObject& object) { return setObject(static_cast<const MObject&>(object)); }
MStatus MFnComponentListData::setObject(const MObject& object) {
  if (!listOf(object)) {
    m_object = MObject();
    return MS::kFailure;
  }
  m_object = object;
  return MS::kSuccess;
}
MObject MFnComponentListData::create(MStatus* status) {
  m_object = MApiAccess::object(mse::DataPtr(std::make_shared<mse::ComponentListData>()));
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}
unsigned int MFnComponentListData::length(MStatus* status) const {
  auto l = listOf(m_object);
  SKV_SET_STATUS(status, l ? MS::kSuccess : MS::kFailure);
  return l ? (unsigned int)l->ranges.size() : 0;
}
MObject MFnComponentListData::operator[](unsigned int index) const {
  auto l = listOf(m_object);
  if (!l || index >= l->ranges.size()) return MObject();
  const auto& r = l->ranges[index];
  auto c = std::make_shared<mse::ComponentData>();
  c->type = r.type;
  c->apiType = apiOf(r.type);
  c->complete = r.all;
  if (!r.all)
    for (int32_t i = r.first; i <= r.last && c->indices.size() < (size_t(1) << 26); ++i) c->indices.push_back(i);
  return MApiAccess::object(mse::DataPtr(c));
}
MStatus MFnComponentListData::add(MObject& component) { return add(static_cast<const MObject&>(component)); }
MStatus MFnComponentListData::add(const MObject& component) {
  auto l = listOf(m_object);
  auto c = compOf(component);
  if (!l || !c) return MS::kFailure;
  l->add(*c);
  return MS::kSuccess;
}
bool MFnComponentListData::has(const MObject& component) const {
  auto l = listOf(m_object);
  auto c = compOf(component);
  return l && c && l->has(*c);
}
MStatus MFnComponentListData::remove(unsigned int index) {
  auto l = listOf(m_object);
  if (!l || index >= l->ranges.size()) return MS::kFailure;
  l->ranges.erase(l->ranges.begin() + index);
  return MS::kSuccess;
}
MStatus MFnComponentListData::clear() {
  auto l = listOf(m_object);
  if (!l) return MS::kFailure;
  l->ranges.clear();
  return MS::kSuccess;
}

MFnMeshData::MFnMeshData() = default;
MFnMeshData::MFnMeshData(const MObject& object, MStatus* status) {
  MStatus st = setObject(object);
  SKV_SET_STATUS(status, st);
}
MFnMeshData::~MFnMeshData() = default;
MFn::Type MFnMeshData::type() const { return MFn::kMeshData; }
MStatus MFnMeshData::setObject(MObject& object) { return setObject(static_cast<const MObject&>(object)); }
MStatus MFnMeshData::setObject(const MObject& object) {
  auto d = MApiAccess::data(object);
  if (!d || d->kind != mse::DataKind::Mesh) {
    m_object = MObject();
    return MS::kFailure;
  }
  m_object = object;
  return MS::kSuccess;
}
MObject MFnMeshData::create(MStatus* status) {
  m_object = MApiAccess::object(mse::DataPtr(std::make_shared<mse::MeshData>()));
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}

MFnStringData::MFnStringData() = default;
MFnStringData::MFnStringData(const MObject& object, MStatus* status) : MFnData(object, status) {}
MFnStringData::~MFnStringData() = default;
MFn::Type MFnStringData::type() const { return MFn::kStringData; }
MObject MFnStringData::create(const MString& value, MStatus* status) {
  auto d = std::make_shared<mse::StringArrayData>();
  d->values.push_back(value.str());
  m_object = MApiAccess::object(mse::DataPtr(d));
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}
MString MFnStringData::string(MStatus* status) const {
  auto d = MApiAccess::data(m_object);
  if (!d || d->kind != mse::DataKind::StringArray) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MString();
  }
  auto& v = static_cast<mse::StringArrayData&>(*d).values;
  SKV_SET_STATUS(status, MS::kSuccess);
  return v.empty() ? MString() : MString(v[0]);
}
MStatus MFnStringData::set(const MString& value) {
  auto d = MApiAccess::data(m_object);
  if (!d || d->kind != mse::DataKind::StringArray) return MS::kFailure;
  auto& v = static_cast<mse::StringArrayData&>(*d).values;
  v.assign(1, value.str());
  return MS::kSuccess;
}

MFnMatrixData::MFnMatrixData() = default;
MFnMatrixData::MFnMatrixData(const MObject& object, MStatus* status) : MFnData(object, status) {}
MFnMatrixData::~MFnMatrixData() = default;
MFn::Type MFnMatrixData::type() const { return MFn::kMatrixData; }
MObject MFnMatrixData::create(const MMatrix& matrix, MStatus* status) {
  auto d = std::make_shared<mse::MatrixData>();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) d->m[(size_t)(i * 4 + j)] = matrix.matrix[i][j];
  m_object = MApiAccess::object(mse::DataPtr(d));
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_object;
}
MMatrix MFnMatrixData::matrix(MStatus* status) const {
  auto d = MApiAccess::data(m_object);
  MMatrix r;
  if (!d || d->kind != mse::DataKind::Matrix) {
    SKV_SET_STATUS(status, MS::kFailure);
    return r;
  }
  auto& m = static_cast<mse::MatrixData&>(*d).m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) r.matrix[i][j] = m[(size_t)(i * 4 + j)];
  SKV_SET_STATUS(status, MS::kSuccess);
  return r;
}
MStatus MFnMatrixData::set(const MMatrix& matrix) {
  auto d = MApiAccess::data(m_object);
  if (!d || d->kind != mse::DataKind::Matrix) return MS::kFailure;
  auto& m = static_cast<mse::MatrixData&>(*d).m;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[(size_t)(i * 4 + j)] = matrix.matrix[i][j];
  return MS::kSuccess;
}
