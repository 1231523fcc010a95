// Normals reading: Maya's normals and per-corner normal ids into one host specified-normal
// channel, in world space when points are.
#include <cmath>
#include <vector>

#include "bindings/HostApi.h"
#include "bindings/MayaReadApi.h"
#include "core/MayaConverter.h"
#include "reader/MeshReadHelpers.h"

bool CMayaConverter::IsNullVector(const C3DVector& vector) {
  return std::fabs(static_cast<double>(static_cast<float>(vector.x))) < 1e-15 &&
         std::fabs(static_cast<double>(static_cast<float>(vector.y))) < 1e-15 &&
         std::fabs(static_cast<double>(static_cast<float>(vector.z))) < 1e-15;
}

MStatus CMayaConverter::ReadNormals(const MObject& mesh, C3DGeomObject* geometry) {
  if (!(m_nFlags & CF_NORMALS)) return MS::kSuccess;
  MStatus status;
  MFnMesh fn;
  if (m_nFlags & CF_WORLD_SPACE)
    status = fn.setObject(GetCurrentPath());
  else
    status = fn.setObject(mesh);
  if (status != MS::kSuccess) return status;
  return ReadNormalChannel(fn, geometry);
}

MStatus CMayaConverter::ReadNormalChannel(MFnMesh& mesh, C3DGeomObject* geometry) {
  if (!(m_nFlags & CF_NORMALS)) return MS::kSuccess;
  if (geometry == nullptr) return MS::kFailure;
  MFloatVectorArray normals;
  const MSpace::Space space = (m_nFlags & CF_WORLD_SPACE) ? MSpace::kWorld : MSpace::kObject;
  if (mesh.getNormals(normals, space) != MS::kSuccess) return MS::kFailure;
  const unsigned int n = normals.length();
  if (n == 0) return MS::kFailure;

  CSpecNormalChannel* channel = new CSpecNormalChannel(0xFFFFFFFF);
  CVectorList* vectors = channel->GetNormalVectorList();
  vectors->Resize(n, 0, -1);
  // A normal that is not a number cannot be normalised; the faces using it are left out.
  std::vector<unsigned char> unusable(n, 0);
  for (unsigned int i = 0; i < vectors->GetCount(); ++i) {
    const MFloatVector& v = normals[i];
    C3DVector& vector = (*vectors)[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
      unusable[i] = 1;
      vector.SetFlag(KIV_ELEMENT_UNDEFINED);
      continue;
    }
    vector.Set(v.x, v.y, v.z);
    if (IsNullVector(vector)) vector.SetFlag(KIV_ELEMENT_UNDEFINED);
  }

  CFaceList* geometryFaces = geometry->GetFaceList();
  CFaceList* faces = channel->GetNormalFaceList();
  faces->SetSizeAndFlags(*geometryFaces, KIV_FACE_NO_DATA);
  const bool mirrored = ReadsMirrored(*this);
  const int polygons = mesh.numPolygons();
  const int count = polygons < static_cast<int>(faces->GetCount()) ? polygons : static_cast<int>(faces->GetCount());
  int leftOut = 0;
  MIntArray ids;
  CNormalFace face;
  C3DFace geometryFace;
  for (int i = 0; i < count; ++i) {
    faces->GetFace(static_cast<UINT>(i), face);
    if (mesh.getFaceNormalIds(i, ids) != MS::kSuccess) {
      face.SetSize(0);
      continue;
    }
    geometryFaces->GetFace(static_cast<UINT>(i), geometryFace);
    const unsigned int corners = ids.length();
    if (geometryFace.GetSize() != corners) {
      face.SetSize(0);
      continue;
    }
    bool sound = true;
    for (unsigned int k = 0; k < corners && sound; ++k)
      sound = ids[k] >= 0 && static_cast<unsigned int>(ids[k]) < n && !unusable[static_cast<size_t>(ids[k])];
    if (!sound) {
      face.SetSize(0);
      ++leftOut;
      continue;
    }
    face.SetSize(static_cast<unsigned short>(corners));
    int* data = face.GetData();
    for (unsigned int k = 0; k < corners; ++k) data[k] = ids[k];
    if (mirrored) ReverseCorners(data, corners);
    face.ClearFlag(KIV_FACE_NO_DATA);
  }
  if (leftOut > 0)
    MGlobal::displayError(MString("MFnMesh::getNormals: ") + MeshLabel(mesh) + ": " + leftOut +
                          " face(s) using normals that are not finite or past the " + n + " normals left out");

  if (channel->Normalize())
    geometry->AddChannel(channel);
  else
    channel->Delete();
  return MS::kSuccess;
}
