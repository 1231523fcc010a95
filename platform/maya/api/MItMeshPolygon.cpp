// Iteration over the polygons of a mesh: all of them, or those of a face component, in
// ascending index order. Component indices past the mesh's polygons are not visited.
#include <maya/MItMeshPolygon.h>

#include "ApiAccess.h"
#include "MeshAccess.h"
#include "engine/ComponentList.h"

#include <algorithm>

struct MItMeshPolygon::Impl {
  std::shared_ptr<const mse::MeshData> mesh;
  MDagPath path;
  std::vector<int32_t> faces;  // the faces visited; all when `all`
  bool all = true;
  size_t pos = 0;

  size_t count() const { return all ? (mesh ? mesh->faceCount() : 0) : faces.size(); }
  int32_t current() const { return all ? (int32_t)pos : faces[pos]; }
  bool done() const { return pos >= count(); }
  MStatus start(const MObject& shape, const MObject& component);
};

MStatus MItMeshPolygon::Impl::start(const MObject& shape, const MObject& component) {
  Impl& it = *this;
  MeshTarget t = meshTarget(shape);
  if (!t.valid()) return MS::kFailure;
  it.mesh = meshRead(t);
  if (component.isNull()) return MS::kSuccess;
  auto d = MApiAccess::data(component);
  if (!d || d->kind != mse::DataKind::Component) return MS::kFailure;
  auto c = std::static_pointer_cast<mse::ComponentData>(d);
  if (c->type != mse::ComponentType::Face) return MS::kFailure;
  if (c->complete) return MS::kSuccess;
  it.all = false;
  const int32_t n = (int32_t)it.mesh->faceCount();
  it.faces.reserve(c->indices.size());
  for (int32_t f : c->indices)
    if (f >= 0 && f < n) it.faces.push_back(f);
  return MS::kSuccess;
}

MItMeshPolygon::MItMeshPolygon(const MObject& polyObject, MStatus* status) : m_impl(std::make_unique<Impl>()) {
  SKV_SET_STATUS(status, m_impl->start(polyObject, MObject::kNullObj));
}

MItMeshPolygon::MItMeshPolygon(const MDagPath& polyObject, const MObject& component, MStatus* status)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->path = polyObject;
  MStatus st = MS::kFailure;
  if (polyObject.isValid()) {
    MDagPath shape = polyObject;
    shape.extendToShape();
    m_impl->path = shape;
    st = m_impl->start(shape.node(), component);
  }
  if (!st) m_impl->mesh.reset();
  SKV_SET_STATUS(status, st);
}

MItMeshPolygon::~MItMeshPolygon() = default;

bool MItMeshPolygon::isDone(MStatus* status) {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->done();
}

MStatus MItMeshPolygon::next() {
  if (!m_impl->done()) ++m_impl->pos;
  return MS::kSuccess;
}

MStatus MItMeshPolygon::reset() {
  m_impl->pos = 0;
  return MS::kSuccess;
}

unsigned int MItMeshPolygon::count(MStatus* status) {
  SKV_SET_STATUS(status, m_impl->mesh ? MS::kSuccess : MS::kFailure);
  return (unsigned int)m_impl->count();
}

unsigned int MItMeshPolygon::index(MStatus* status) {
  if (m_impl->done()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return (unsigned int)m_impl->current();
}

MStatus MItMeshPolygon::setIndex(int index, int& prevIndex) {
  if (!m_impl->mesh || index < 0 || (size_t)index >= m_impl->mesh->faceCount()) return MS::kInvalidParameter;
  prevIndex = m_impl->done() ? -1 : m_impl->current();
  if (m_impl->all) {
    m_impl->pos = (size_t)index;
    return MS::kSuccess;
  }
  auto it = std::lower_bound(m_impl->faces.begin(), m_impl->faces.end(), index);
  if (it == m_impl->faces.end() || *it != index) return MS::kInvalidParameter;
  m_impl->pos = (size_t)(it - m_impl->faces.begin());
  return MS::kSuccess;
}

unsigned int MItMeshPolygon::polygonVertexCount(MStatus* status) {
  if (m_impl->done()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return (unsigned int)m_impl->mesh->faceSize((size_t)m_impl->current());
}

int MItMeshPolygon::vertexIndex(int index, MStatus* status) {
  if (m_impl->done() || index < 0 || index >= m_impl->mesh->faceSize((size_t)m_impl->current())) {
    SKV_SET_STATUS(status, MS::kFailure);
    return -1;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->mesh->faceVerts[(size_t)(m_impl->mesh->faceStart((size_t)m_impl->current()) + index)];
}

MStatus MItMeshPolygon::getVertices(MIntArray& vertices) {
  vertices.clear();
  if (m_impl->done()) return MS::kFailure;
  const size_t f = (size_t)m_impl->current();
  const int32_t s = m_impl->mesh->faceStart(f), n = m_impl->mesh->faceSize(f);
  vertices.vec().assign(m_impl->mesh->faceVerts.begin() + s, m_impl->mesh->faceVerts.begin() + s + n);
  return MS::kSuccess;
}

MStatus MItMeshPolygon::getPoints(MPointArray& points, MSpace::Space space) {
  points.clear();
  if (m_impl->done()) return MS::kFailure;
  MMatrix m;
  const bool world = space == MSpace::kWorld;
  if (world) {
    if (!m_impl->path.isValid()) return MS::kFailure;
    m = m_impl->path.inclusiveMatrix();
  }
  const size_t f = (size_t)m_impl->current();
  const int32_t s = m_impl->mesh->faceStart(f), n = m_impl->mesh->faceSize(f);
  for (int32_t k = 0; k < n; ++k) {
    const mse::Float3& p = m_impl->mesh->points[(size_t)m_impl->mesh->faceVerts[(size_t)(s + k)]];
    MPoint q(p.x, p.y, p.z);
    points.append(world ? q * m : q);
  }
  return MS::kSuccess;
}

MObject MItMeshPolygon::polygon(MStatus* status) {
  if (m_impl->done()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  auto c = std::make_shared<mse::ComponentData>();
  c->type = mse::ComponentType::Face;
  c->apiType = MFn::kMeshPolygonComponent;
  const int32_t f = m_impl->current();
  c->addElements(&f, 1);
  SKV_SET_STATUS(status, MS::kSuccess);
  return MApiAccess::object(mse::DataPtr(c));
}
