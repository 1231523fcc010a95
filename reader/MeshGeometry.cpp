// Mesh geometry reading: points and polygons of one Maya mesh into the host geometry,
// host face i = Maya polygon i.
#include <cmath>
#include <limits>
#include <vector>

#include "bindings/HostApi.h"
#include "core/MayaConverter.h"
#include "reader/MeshReadHelpers.h"

namespace {

// A host face stores its corner count in 16 bits.
constexpr int kMaxFaceCorners = std::numeric_limits<unsigned short>::max();

}  // namespace

MDagPath CMayaConverter::GetCurrentPath() const {
  if (m_currentPath.isValid()) return m_currentPath;
  return MDagPath();
}

MStatus CMayaConverter::ReadMeshGeometry(const MObject& mesh, C3DGeomObject* geometry) {
  MStatus status;
  MFnMesh fn;
  if (m_nFlags & CF_WORLD_SPACE)
    status = fn.setObject(GetCurrentPath());
  else
    status = fn.setObject(mesh);
  if (status != MS::kSuccess) return status;
  return ReadPointsAndFaces(fn, geometry);
}

MStatus CMayaConverter::ReadPointsAndFaces(MFnMesh& mesh, C3DGeomObject* geometry) {
  if (geometry == nullptr) return MS::kFailure;
  const int polygons = mesh.numPolygons();
  if (polygons <= 0) return MS::kFailure;

  MFloatPointArray points;
  const MSpace::Space space = (m_nFlags & CF_WORLD_SPACE) ? MSpace::kWorld : MSpace::kObject;
  if (mesh.getPoints(points, space) == MS::kFailure) {
    MGlobal::displayError("MFnMesh::getPoints");
    return MS::kFailure;
  }
  const unsigned int n = points.length();
  if (n == 0) return MS::kFailure;
  // A point that is not finite makes the whole mesh unusable for the host; read nothing.
  for (unsigned int i = 0; i < n; ++i) {
    const MFloatPoint& p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      MGlobal::displayError(MString("MFnMesh::getPoints: ") + MeshLabel(mesh) + ": point " +
                            i + " is not finite, mesh not read");
      return MS::kFailure;
    }
  }

  CPointList* pointList = geometry->GetPointList();
  if (!pointList->Resize(n, 0, -1)) {
    MGlobal::displayError(MString("MFnMesh::getPoints: ") + MeshLabel(mesh) + ": out of memory");
    return MS::kFailure;
  }
  for (unsigned int i = 0; i < n; ++i) {
    const MFloatPoint& p = points[i];
    (*pointList)[i].Set(p.x, p.y, p.z);
  }

  std::vector<int> counts(static_cast<size_t>(polygons));
  for (int i = 0; i < polygons; ++i) {
    MStatus status;
    const int count = mesh.polygonVertexCount(i, &status);
    if (status != MS::kSuccess) return MS::kFailure;
    // A count the host cannot hold is kept as an empty face, marked below.
    counts[static_cast<size_t>(i)] = (count < 0 || count > kMaxFaceCorners) ? 0 : count;
  }

  CFaceList* faces = geometry->GetFaceList();
  if (!faces->SetSize(static_cast<UINT>(polygons), counts.data(), 4, -1)) {
    MGlobal::displayError(MString("MFnMesh::getPolygonVertices: ") + MeshLabel(mesh) +
                          ": too many polygon corners");
    return MS::kFailure;
  }
  counts.clear();
  counts.shrink_to_fit();

  // Polygons that are not sound (a vertex index past the points, fewer than three
  // corners, too many corners) keep their index as empty, excluded faces, so host face i
  // stays Maya polygon i for the readers that follow.
  int unsound = 0, firstUnsound = -1;
  // World-space points of a mirrored mesh are mirrored; reversed corners keep faces facing out.
  const bool mirrored = ReadsMirrored(*this);
  MIntArray indices;
  C3DFace face;
  for (int i = 0; i < polygons; ++i) {
    if (mesh.getPolygonVertices(i, indices) != MS::kSuccess) {
      MGlobal::displayError("MFnMesh::getPolygonVertices");
      return MS::kFailure;
    }
    faces->GetFace(static_cast<UINT>(i), face);
    const unsigned int length = indices.length();
    bool sound = length >= 3 && length <= static_cast<unsigned int>(kMaxFaceCorners);
    for (unsigned int k = 0; sound && k < length; ++k)
      sound = indices[k] >= 0 && static_cast<unsigned int>(indices[k]) < n;
    if (!sound) {
      face.SetSize(0);
      face.SetFlag(KIV_FACE_EXCLUDED);
      if (unsound++ == 0) firstUnsound = i;
      continue;
    }
    face.SetSize(static_cast<unsigned short>(length));
    indices.get(face.GetData());
    if (mirrored) ReverseCorners(face.GetData(), length);
  }
  if (unsound > 0) {
    MGlobal::displayError(MString("MFnMesh::getPolygonVertices: ") + MeshLabel(mesh) + ": " +
                          unsound + " polygon(s) with fewer than 3 corners or vertex indices "
                          "past the " + n + " points left out (first: polygon " +
                          firstUnsound + ")");
  }
  faces->FreeExtra();
  return MS::kSuccess;
}
