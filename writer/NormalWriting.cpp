// Normals writing: the host's specified normals become locked face-vertex normals, all
// in one call.
#include <cmath>

#include "bindings/HostApi.h"
#include "core/MayaConverter.h"
#include "writer/ChannelChecks.h"

namespace {

bool IsUsable(const C3DVector& v) {
  return !v.IsFlagSet(KIV_ELEMENT_UNDEFINED) && std::isfinite(v.x) && std::isfinite(v.y) &&
         std::isfinite(v.z);
}

// Every face with normals matches its geometry face in corners; vector indices outside
// the list are allowed and written like undefined vectors.
bool NormalFacesMatch(const CFaceList& normals, const CFaceList& geometry) {
  const UINT count = normals.GetCount();
  if (count > geometry.GetCount()) return false;
  for (UINT k = 0; k < count; ++k)
    if (!IsFaceLeftOut(normals.GetFaceFlags(k)) && normals.GetFaceSize(k) != geometry.GetFaceSize(k))
      return false;
  return true;
}

}  // namespace

MStatus CMayaConverter::WriteNormals(C3DGeomObject* geometry, const MObject& mesh) {
  if ((m_nFlags & CF_NORMALS) == 0) return MS::kSuccess;
  if (geometry == nullptr) return MS::kSuccess;
  CSpecNormalChannel* channel = geometry->GetChannels()->GetSpecNormalChannel();
  if (channel == nullptr) return MS::kSuccess;

  // World space needs a DAG path: a function set on the bare object has no world and
  // would refuse the call, losing every normal.
  MStatus status;
  MDagPath path;
  MFnMesh fn;
  if (MDagPath::getAPathTo(mesh, path) == MS::kSuccess) status = fn.setObject(path);
  else status = fn.setObject(mesh);
  if (status != MS::kSuccess) return status;

  const CFaceList& geometryFaces = *geometry->GetFaceList();
  const CVectorList& vectors = *channel->GetNormalVectorList();
  const CFaceList& faces = *channel->GetNormalFaceList();
  if (!NormalFacesMatch(faces, geometryFaces)) {
    ReportChannelLeftOut(mesh, "normals");
    return MS::kSuccess;
  }

  const UINT faceCount = faces.GetCount();
  size_t total = 0;
  for (UINT k = 0; k < faceCount; ++k)
    if (!IsFaceLeftOut(faces.GetFaceFlags(k))) total += faces.GetFaceSize(k);

  const unsigned int length = static_cast<unsigned int>(total);
  MVectorArray normals(length);
  MIntArray faceList(length);
  MIntArray vertexList(length);
  unsigned int p = 0;
  for (UINT k = 0; k < faceCount; ++k) {
    if (IsFaceLeftOut(faces.GetFaceFlags(k))) continue;
    const int* points = geometryFaces.GetIndexes(k);
    const int* indexes = faces.GetIndexes(k);
    const unsigned short size = faces.GetFaceSize(k);
    for (unsigned short i = 0; i < size; ++i, ++p) {
      faceList[p] = static_cast<int>(k);
      vertexList[p] = points[i];
      const C3DVector* v = indexes[i] >= 0 ? vectors.GetAt(static_cast<UINT>(indexes[i])) : nullptr;
      // Corners without a usable vector get the zero vector, which reads back as none.
      normals[p] = v != nullptr && IsUsable(*v) ? MVector(v->x, v->y, v->z) : MVector(0.0, 0.0, 0.0);
    }
  }
  fn.setFaceVertexNormals(normals, faceList, vertexList,
                          (m_nFlags & CF_WORLD_SPACE) != 0 ? MSpace::kWorld : MSpace::kObject);
  return MS::kSuccess;
}
