// MFnMesh points and normals, in object or world space.
#include <maya/MFnMesh.h>

#include "ApiAccess.h"
#include "MeshAccess.h"

#include <cmath>

namespace {
// The matrix for world space: only through an attached path.
bool spaceMatrix(const MDagPath& path, MSpace::Space space, MMatrix& m, bool& identity) {
  identity = true;
  if (space != MSpace::kWorld) return true;
  if (!path.isValid()) return false;
  m = path.inclusiveMatrix();
  identity = false;
  return true;
}
// Normals transform by the inverse transpose (row vectors: n * (M^-1)^T).
MVector transformNormal(const MMatrix& invT, const MVector& n) {
  MVector r(n.x * invT.matrix[0][0] + n.y * invT.matrix[1][0] + n.z * invT.matrix[2][0],
            n.x * invT.matrix[0][1] + n.y * invT.matrix[1][1] + n.z * invT.matrix[2][1],
            n.x * invT.matrix[0][2] + n.y * invT.matrix[1][2] + n.z * invT.matrix[2][2]);
  double l = r.length();
  return l > 0 ? r / l : r;
}
struct NormalSet {
  std::vector<mse::Float3> normals;
  std::vector<int32_t> ids;
};
// Computed once per mesh object and reused by the per-face queries.
struct NormalCache {
  std::weak_ptr<const mse::MeshData> key;
  const mse::MeshData* raw = nullptr;
  NormalSet cached;
};
NormalCache& normalCache() {
  static thread_local NormalCache cache;
  return cache;
}
// The mesh the cached set belongs to, or null when it is gone.
const mse::MeshData* lastNormalsMesh() {
  NormalCache& c = normalCache();
  return c.key.expired() ? nullptr : c.raw;
}
// With null: the cached set as it is.
const NormalSet& normalsOf(const std::shared_ptr<const mse::MeshData>& m) {
  NormalCache& c = normalCache();
  std::weak_ptr<const mse::MeshData>& key = c.key;
  const mse::MeshData*& raw = c.raw;
  NormalSet& cached = c.cached;
  if (!m) return cached;
  if (raw != m.get() || key.expired() || cached.ids.size() != m->faceVerts.size()) {
    m->computeNormals(cached.normals, cached.ids);
    key = m;
    raw = m.get();
  }
  return cached;
}
// The same for a mesh from meshPeek: the cached set while it is that mesh's.
const NormalSet& normalsOf(const mse::MeshData* m, const MObject& object) {
  const NormalSet& last = normalsOf(nullptr);
  if (lastNormalsMesh() == m && last.ids.size() == m->faceVerts.size()) return last;
  return normalsOf(meshRead(meshTarget(object)));
}
}  // namespace

MStatus MFnMesh::getPoints(MFloatPointArray& vertexArray, MSpace::Space space) const {
  MPointArray pts;
  MStatus st = getPoints(pts, space);
  if (!st) return st;
  auto& v = vertexArray.vec();
  v.resize(pts.length());
  for (unsigned i = 0; i < pts.length(); ++i) v[i] = MFloatPoint(pts[i]);
  return MS::kSuccess;
}

MStatus MFnMesh::getPoints(MPointArray& vertexArray, MSpace::Space space) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  MMatrix m;
  bool identity;
  if (!spaceMatrix(m_path, space, m, identity)) return MS::kFailure;
  auto mesh = meshRead(t);
  auto& v = vertexArray.vec();
  v.resize(mesh->points.size());
  for (size_t i = 0; i < mesh->points.size(); ++i) {
    MPoint p(mesh->points[i].x, mesh->points[i].y, mesh->points[i].z);
    v[i] = identity ? p : p * m;
  }
  return MS::kSuccess;
}

MStatus MFnMesh::getPoint(int vertexId, MPoint& pos, MSpace::Space space) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto mesh = meshRead(t);
  if (vertexId < 0 || (size_t)vertexId >= mesh->points.size()) return MS::kInvalidParameter;
  MMatrix m;
  bool identity;
  if (!spaceMatrix(m_path, space, m, identity)) return MS::kFailure;
  const auto& p = mesh->points[vertexId];
  pos = MPoint(p.x, p.y, p.z);
  if (!identity) pos = pos * m;
  return MS::kSuccess;
}

MStatus MFnMesh::setPoints(MPointArray& vertexArray, MSpace::Space space) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  if (vertexArray.length() != m->points.size()) return MS::kInvalidParameter;
  MMatrix wm;
  bool identity;
  if (!spaceMatrix(m_path, space, wm, identity)) return MS::kFailure;
  MMatrix inv = identity ? MMatrix() : wm.inverse();
  for (unsigned i = 0; i < vertexArray.length(); ++i) {
    MPoint p = identity ? vertexArray[i] : vertexArray[i] * inv;
    m->points[i] = {(float)p.x, (float)p.y, (float)p.z};
  }
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::setPoints(MFloatPointArray& vertexArray, MSpace::Space space) {
  MPointArray p;
  for (unsigned i = 0; i < vertexArray.length(); ++i) p.append(vertexArray[i].asPoint());
  return setPoints(p, space);
}

MStatus MFnMesh::getPolygonNormal(int polygonId, MVector& normal, MSpace::Space space) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto mesh = meshRead(t);
  if (polygonId < 0 || (size_t)polygonId >= mesh->faceCount()) return MS::kInvalidParameter;
  MMatrix m;
  bool identity;
  if (!spaceMatrix(m_path, space, m, identity)) return MS::kFailure;
  mse::Float3 n = mesh->faceNormal((size_t)polygonId);
  normal = MVector(n.x, n.y, n.z);
  if (!identity) normal = transformNormal(m.inverse().transpose(), normal);
  return MS::kSuccess;
}

int MFnMesh::numNormals(MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return 0;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return (int)normalsOf(meshRead(t)).normals.size();
}

MStatus MFnMesh::getNormals(MFloatVectorArray& normals, MSpace::Space space) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  MMatrix m;
  bool identity;
  if (!spaceMatrix(m_path, space, m, identity)) return MS::kFailure;
  const NormalSet& ns = normalsOf(meshRead(t));
  // A path without transformation leaves normals as they are.
  if (!identity && m == MMatrix::identity) identity = true;
  MMatrix invT = identity ? MMatrix() : m.inverse().transpose();
  auto& v = normals.vec();
  v.resize(ns.normals.size());
  for (size_t i = 0; i < ns.normals.size(); ++i) {
    MVector n(ns.normals[i].x, ns.normals[i].y, ns.normals[i].z);
    if (!identity && n.length() > 0) n = transformNormal(invT, n);
    v[i] = MFloatVector(n);
  }
  return MS::kSuccess;
}

MStatus MFnMesh::getFaceNormalIds(int faceIndex, MIntArray& normals) const {
  const mse::MeshData* mesh = meshPeek(m_object);
  if (!mesh) return MS::kFailure;
  if (faceIndex < 0 || (size_t)faceIndex >= mesh->faceCount()) return MS::kInvalidParameter;
  const NormalSet& ns = normalsOf(mesh, m_object);
  int32_t s = mesh->faceStart((size_t)faceIndex), n = mesh->faceSize((size_t)faceIndex);
  normals.vec().assign(ns.ids.begin() + s, ns.ids.begin() + s + n);
  return MS::kSuccess;
}

MStatus MFnMesh::getNormalIds(MIntArray& counts, MIntArray& ids) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto mesh = meshRead(t);
  const NormalSet& ns = normalsOf(mesh);
  counts.clear();
  ids.clear();
  for (size_t f = 0; f < mesh->faceCount(); ++f) {
    int32_t s = mesh->faceStart(f), n = mesh->faceSize(f);
    counts.append(n);
    ids.vec().insert(ids.vec().end(), ns.ids.begin() + s, ns.ids.begin() + s + n);
  }
  return MS::kSuccess;
}

MStatus MFnMesh::getFaceVertexNormal(int faceIndex, int vertexIndex, MVector& normal, MSpace::Space space) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto mesh = meshRead(t);
  if (faceIndex < 0 || (size_t)faceIndex >= mesh->faceCount()) return MS::kInvalidParameter;
  MMatrix m;
  bool identity;
  if (!spaceMatrix(m_path, space, m, identity)) return MS::kFailure;
  const NormalSet& ns = normalsOf(mesh);
  int32_t s = mesh->faceStart((size_t)faceIndex), n = mesh->faceSize((size_t)faceIndex);
  for (int32_t k = 0; k < n; ++k)
    if (mesh->faceVerts[s + k] == vertexIndex) {
      const auto& v = ns.normals[ns.ids[s + k]];
      normal = MVector(v.x, v.y, v.z);
      if (!identity) normal = transformNormal(m.inverse().transpose(), normal);
      return MS::kSuccess;
    }
  return MS::kInvalidParameter;
}

MStatus MFnMesh::getFaceVertexNormals(int faceIndex, MFloatVectorArray& normals, MSpace::Space space) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto mesh = meshRead(t);
  if (faceIndex < 0 || (size_t)faceIndex >= mesh->faceCount()) return MS::kInvalidParameter;
  MMatrix m;
  bool identity;
  if (!spaceMatrix(m_path, space, m, identity)) return MS::kFailure;
  MMatrix invT = identity ? MMatrix() : m.inverse().transpose();
  const NormalSet& ns = normalsOf(mesh);
  int32_t s = mesh->faceStart((size_t)faceIndex), n = mesh->faceSize((size_t)faceIndex);
  normals.clear();
  for (int32_t k = 0; k < n; ++k) {
    const auto& v = ns.normals[ns.ids[s + k]];
    MVector nv(v.x, v.y, v.z);
    if (!identity) nv = transformNormal(invT, nv);
    normals.append(MFloatVector(nv));
  }
  return MS::kSuccess;
}

MStatus MFnMesh::getVertexNormal(int vertexId, bool, MVector& normal, MSpace::Space space) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) return MS::kFailure;
  auto mesh = meshRead(t);
  if (vertexId < 0 || (size_t)vertexId >= mesh->points.size()) return MS::kInvalidParameter;
  MMatrix m;
  bool identity;
  if (!spaceMatrix(m_path, space, m, identity)) return MS::kFailure;
  MVector sum;
  for (size_t f = 0; f < mesh->faceCount(); ++f) {
    int32_t s = mesh->faceStart(f), n = mesh->faceSize(f);
    for (int32_t k = 0; k < n; ++k)
      if (mesh->faceVerts[s + k] == vertexId) {
        mse::Float3 fn = mesh->faceNormal(f);
        sum += MVector(fn.x, fn.y, fn.z);
        break;
      }
  }
  normal = sum.normal();
  if (!identity) normal = transformNormal(m.inverse().transpose(), normal);
  return MS::kSuccess;
}

MStatus MFnMesh::setFaceVertexNormals(MVectorArray& normalArray, MIntArray& faceList, MIntArray& vertexList,
                                      MSpace::Space space) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  unsigned n = normalArray.length();
  if (faceList.length() != n || vertexList.length() != n) return MS::kInvalidParameter;
  MMatrix wm;
  bool identity;
  if (!spaceMatrix(m_path, space, wm, identity)) return MS::kFailure;
  // World normals back to object space: n_obj = n_world * M^T (then normalised).
  MMatrix back = identity ? MMatrix() : wm.transpose();
  // Resolve every (face, vertex) pair first: a bad pair changes nothing.
  std::vector<int32_t> corners(n);
  for (unsigned i = 0; i < n; ++i) {
    int f = faceList[i], v = vertexList[i];
    if (f < 0 || (size_t)f >= m->faceCount()) return MS::kInvalidParameter;
    int32_t s = m->faceStart((size_t)f), c = m->faceSize((size_t)f);
    corners[i] = -1;
    for (int32_t k = 0; k < c; ++k)
      if (m->faceVerts[s + k] == v) {
        corners[i] = s + k;
        break;
      }
    if (corners[i] < 0) return MS::kInvalidParameter;
  }
  if (m->userNormals.size() != m->faceVerts.size())
    m->userNormals.assign(m->faceVerts.size(), {mse::MeshData::kNoNormal, mse::MeshData::kNoNormal, mse::MeshData::kNoNormal});
  for (unsigned i = 0; i < n; ++i) {
    MVector v = normalArray[i];
    if (!identity) {
      MVector r(v.x * back.matrix[0][0] + v.y * back.matrix[1][0] + v.z * back.matrix[2][0],
                v.x * back.matrix[0][1] + v.y * back.matrix[1][1] + v.z * back.matrix[2][1],
                v.x * back.matrix[0][2] + v.y * back.matrix[1][2] + v.z * back.matrix[2][2]);
      v = r.length() > 0 ? r.normal() : r;
    }
    m->userNormals[corners[i]] = {(float)v.x, (float)v.y, (float)v.z};
  }
  meshCommit(t, *m);
  return MS::kSuccess;
}

MStatus MFnMesh::setFaceVertexNormal(MVector& normal, int faceId, int vertexId, MSpace::Space space, MDGModifier*) {
  MVectorArray n;
  n.append(normal);
  MIntArray f, v;
  f.append(faceId);
  v.append(vertexId);
  return setFaceVertexNormals(n, f, v, space);
}

MStatus MFnMesh::unlockFaceVertexNormals(MIntArray& faceList, MIntArray& vertexList) {
  MeshTarget t = meshTarget(m_object);
  auto m = meshCopyForEdit(t);
  if (!m) return MS::kFailure;
  if (faceList.length() != vertexList.length()) return MS::kInvalidParameter;
  if (m->userNormals.empty()) return MS::kSuccess;
  for (unsigned i = 0; i < faceList.length(); ++i) {
    int f = faceList[i];
    if (f < 0 || (size_t)f >= m->faceCount()) return MS::kInvalidParameter;
    int32_t s = m->faceStart((size_t)f), c = m->faceSize((size_t)f);
    for (int32_t k = 0; k < c; ++k)
      if (m->faceVerts[s + k] == vertexList[i])
        m->userNormals[s + k] = {mse::MeshData::kNoNormal, mse::MeshData::kNoNormal, mse::MeshData::kNoNormal};
  }
  meshCommit(t, *m);
  return MS::kSuccess;
}

bool MFnMesh::isNormalLocked(int normalId, MStatus* status) const {
  MeshTarget t = meshTarget(m_object);
  if (!t.valid()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return false;
  }
  auto mesh = meshRead(t);
  const NormalSet& ns = normalsOf(mesh);
  if (normalId < 0 || (size_t)normalId >= ns.normals.size()) {
    SKV_SET_STATUS(status, MS::kInvalidParameter);
    return false;
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  if (mesh->userNormals.empty()) return false;
  for (size_t fv = 0; fv < ns.ids.size(); ++fv)
    if (ns.ids[fv] == normalId) return mesh->userNormals[fv].x < mse::MeshData::kNoNormal * 0.5f;
  return false;
}
