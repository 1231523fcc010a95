// MFnMesh construction and topology queries.
#include <maya/MFnMesh.h>

#include "ApiAccess.h"
#include "MeshAccess.h"
#include "engine/MeshBuild.h"
#include "engine/Scene.h"

#include <unordered_set>

namespace {
template <class PointArray>
MObject createMesh(MFnMesh& fn, MObject& self, MDagPath& path, int numVertices, int numPolygons,
                   const PointArray& verts, const MIntArray& counts, const MIntArray& connects,
                   const MFloatArray* u, const MFloatArray* v, const MObject& parentOrOwner, MStatus* status) {
  auto fail = [&](MS::MStatusCode c) {
    SKV_SET_STATUS(status, c);
    return MObject();
  };
  // Validate everything before anything is created.
  if (numVertices < 0 || numPolygons < 0 || (unsigned)numVertices != verts.length() ||
      (unsigned)numPolygons != counts.length())
    return fail(MS::kInvalidParameter);
  size_t total = 0;
  for (unsigned i = 0; i < counts.length(); ++i) {
    if (counts[i] < 3) return fail(MS::kInvalidParameter);
    total += (size_t)counts[i];
  }
  if (total != connects.length()) return fail(MS::kInvalidParameter);
  if (u || v) {
    if (!u || !v || u->length() != v->length()) return fail(MS::kInvalidParameter);
  }
  auto mesh = std::make_shared<mse::MeshData>();
  mesh->points.resize((size_t)numVertices);
  for (int i = 0; i < numVertices; ++i)
    mesh->points[i] = {(float)verts[i].x, (float)verts[i].y, (float)verts[i].z};
  mesh->faceVerts.reserve(total);
  mesh->faceLoops.reserve((size_t)numPolygons + 1);
  mesh->loopStarts.reserve((size_t)numPolygons + 1);
  const int* c = connects.vec().data();
  size_t pos = 0;
  std::vector<int32_t> seen;
  for (int f = 0; f < numPolygons; ++f) {
    int n = counts[f];
    seen.assign(c + pos, c + pos + n);
    for (int k = 0; k < n; ++k)
      if (seen[k] < 0 || seen[k] >= numVertices) return fail(MS::kInvalidParameter);
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return fail(MS::kInvalidParameter);
    mesh->addFace(c + pos, n);
    pos += (size_t)n;
  }
  mesh->buildEdges(false);
  mse::MeshUVSet map1;
  map1.name = "map1";
  if (u) {
    map1.u = u->vec();
    map1.v = v->vec();
  }
  mesh->uvSets.push_back(std::move(map1));
  mesh->currentUVSet = "map1";

  // Mesh data owner: fill it.
  if (auto d = MApiAccess::data(parentOrOwner)) {
    if (d->kind != mse::DataKind::Mesh) return fail(MS::kInvalidParameter);
    auto md = std::static_pointer_cast<mse::MeshData>(d);
    *md = *mesh;
    self = parentOrOwner;
    path = MDagPath();
    SKV_SET_STATUS(status, MS::kSuccess);
    return parentOrOwner;
  }
  mse::Scene& scene = MApiAccess::scene();
  mse::Node* parent = nullptr;
  if (!parentOrOwner.isNull()) {
    parent = MApiAccess::node(parentOrOwner);
    if (!parent || !parent->type()->isTransform()) return fail(MS::kInvalidParameter);
  }
  mse::Node* xf = parent;
  if (!xf) xf = scene.createNode("transform", "polySurface1");
  mse::Node* shape = xf ? scene.createNode("mesh", "polySurfaceShape1", xf) : nullptr;
  if (!shape) {
    if (!parent && xf) scene.deleteNode(xf);
    return fail(MS::kFailure);
  }
  mse::storeMeshInAttributes(*shape, *mesh);
  // Every shape is a member of the default set's instance slot only when assigned; new
  // shapes start unassigned, as after MFnMesh::create.
  self = MApiAccess::object(shape);
  path = MDagPath();
  (void)fn;
  SKV_SET_STATUS(status, MS::kSuccess);
  return parent ? self : MApiAccess::object(xf);
}

std::shared_ptr<const mse::MeshData> readOf(const MObject& o, MStatus* status) {
  MeshTarget t = meshTarget(o);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return nullptr;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return meshRead(t);
}
}  // namespace

MFnMesh::MFnMesh() = default;
MFnMesh::MFnMesh(const MObject& object, MStatus* status) {
  MStatus st;
  if (MApiAccess::data(object) && MApiAccess::data(object)->kind == mse::DataKind::Mesh) {
    m_object = object;
    st = MS::kSuccess;
  } else {
    st = attach(object, MFn::kMesh);
  }
  SKV_SET_STATUS(status, st);
}
MFnMesh::MFnMesh(const MDagPath& path, MStatus* status) {
  MStatus st = path.isValid() ? attach(path.node(), MFn::kMesh) : MStatus(MS::kFailure);
  if (st) m_path = path;
  SKV_SET_STATUS(status, st);
}
MFnMesh::~MFnMesh() = default;
MFn::Type MFnMesh::type() const { return MFn::kMesh; }

MObject MFnMesh::create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
                        MStatus* status) {
  return createMesh(*this, m_object, m_path, numVertices, numPolygons, vertexArray, polygonCounts,
                    polygonConnects, nullptr, nullptr, parentOrOwner, status);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
                        const MFloatArray& vArray, MObject parentOrOwner, MStatus* status) {
  return createMesh(*this, m_object, m_path, numVertices, numPolygons, vertexArray, polygonCounts,
                    polygonConnects, &uArray, &vArray, parentOrOwner, status);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
                        MStatus* status) {
  return createMesh(*this, m_object, m_path, numVertices, numPolygons, vertexArray, polygonCounts,
                    polygonConnects, nullptr, nullptr, parentOrOwner, status);
}

int MFnMesh::numVertices(MStatus* status) const {
  auto m = readOf(m_object, status);
  return m ? (int)m->points.size() : 0;
}
int MFnMesh::numEdges(MStatus* status) const {
  auto m = readOf(m_object, status);
  return m ? (int)m->edges.size() : 0;
}
int MFnMesh::numPolygons(MStatus* status) const {
  auto m = readOf(m_object, status);
  return m ? (int)m->faceCount() : 0;
}
int MFnMesh::numFaceVertices(MStatus* status) const {
  auto m = readOf(m_object, status);
  if (!m) return 0;
  return outerOffsets(m).back();
}

int MFnMesh::polygonVertexCount(int polygonId, MStatus* status) const {
  const mse::MeshData* m = meshPeek(m_object);
  SKV_SET_STATUS(status, m ? MS::kSuccess : MS::kFailure);
  if (!m) return 0;
  if (polygonId < 0 || (size_t)polygonId >= m->faceCount()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return 0;
  }
  return m->faceSize((size_t)polygonId);
}

MStatus MFnMesh::getPolygonVertices(int polygonId, MIntArray& vertexList) const {
  const mse::MeshData* m = meshPeek(m_object);
  if (!m) return MS::kFailure;
  if (polygonId < 0 || (size_t)polygonId >= m->faceCount()) return MS::kInvalidParameter;
  int32_t s = m->faceStart((size_t)polygonId), n = m->faceSize((size_t)polygonId);
  auto& v = vertexList.vec();
  v.assign(m->faceVerts.begin() + s, m->faceVerts.begin() + s + n);
  return MS::kSuccess;
}

MStatus MFnMesh::getVertices(MIntArray& vertexCount, MIntArray& vertexList) const {
  MStatus st;
  auto m = readOf(m_object, &st);
  if (!m) return st;
  vertexCount.clear();
  vertexList.clear();
  for (size_t f = 0; f < m->faceCount(); ++f) {
    int32_t s = m->faceStart(f), n = m->faceSize(f);
    vertexCount.append(n);
    vertexList.vec().insert(vertexList.vec().end(), m->faceVerts.begin() + s, m->faceVerts.begin() + s + n);
  }
  return MS::kSuccess;
}

MStatus MFnMesh::getEdgeVertices(int edgeId, int vertexList[2]) const {
  MStatus st;
  auto m = readOf(m_object, &st);
  if (!m) return st;
  if (edgeId < 0 || (size_t)edgeId >= m->edges.size()) return MS::kInvalidParameter;
  vertexList[0] = m->edges[edgeId].v0;
  vertexList[1] = m->edges[edgeId].v1;
  return MS::kSuccess;
}

bool MFnMesh::isEdgeSmooth(int edgeId, MStatus* status) const {
  auto m = readOf(m_object, status);
  if (!m) return false;
  if (edgeId < 0 || (size_t)edgeId >= m->edges.size()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return false;
  }
  return m->edges[edgeId].smooth;
}

MStatus MFnMesh::setEdgeSmoothing(int edgeId, bool smooth) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  if (edgeId < 0 || (size_t)edgeId >= m->edges.size()) return MS::kInvalidParameter;
  m->edges[edgeId].smooth = smooth;
  meshCommit(t, *m);
  return MS::kSuccess;
}
