// Mesh creation: one host polygonal object into a Maya mesh shape, then the per-mesh
// writers in their order.
#include "bindings/HostApi.h"
#include "core/MayaConverter.h"

// Excluded faces. The per-mesh writers address Maya polygon i as host face i, so every
// host face must become a polygon. An excluded face therefore keeps its polygon with its
// full corner count and its corners in the connects, exactly like any other face: the
// counts and the connects always agree, and MFnMesh::create gets a mesh it can accept.
// Leaving the corners out while keeping the count (or dropping the face) would either
// hand Maya inconsistent arrays or shift every later polygon against its host face. The
// exclusion itself is then expressed by the writers that honour it (the colour set writer
// leaves such faces out of its colour ids).
MStatus CMayaConverter::CreateMayaMesh(C3DGeomObject* geometry, MObject& mesh,
                                       const MObject& parent) {
  MFloatPointArray vertices;
  MIntArray counts;
  MIntArray connects;

  if (geometry != nullptr) {
    const CPointList* points = geometry->GetPointList();
    if (points != nullptr) {
      const UINT n = points->GetCount();
      vertices.setLength(n);
      for (UINT i = 0; i < n; ++i) {
        const C3DPoint& p = (*points)[i];
        vertices[i] = MFloatPoint(p.x, p.y, p.z, 1.0f);
      }
    }

    CFaceList* faces = geometry->GetFaceList();
    if (faces != nullptr && faces->GetCount() > 0) {
      const UINT faceCount = faces->GetCount();
      counts.setLength(faceCount);
      size_t total = 0;
      for (UINT i = 0; i < faceCount; ++i) {
        const int size = faces->GetFaceSize(i);
        counts[i] = size;
        total += static_cast<size_t>(size);
      }
      if (total > 0) {
        connects.setLength(static_cast<unsigned int>(total));
        unsigned int next = 0;
        for (UINT i = 0; i < faceCount; ++i) {
          const int* indexes = faces->GetIndexes(i);
          const unsigned short size = faces->GetFaceSize(i);
          for (unsigned short k = 0; k < size; ++k) connects[next++] = indexes[k];
        }
      }
    }
  }

  MFnMesh fn;
  MStatus status;
  mesh = fn.create(static_cast<int>(vertices.length()), static_cast<int>(counts.length()),
                   vertices, counts, connects, parent, &status);
  if (status != MS::kSuccess) return status;

  // Their statuses are not examined: a writer that fails leaves its part out.
  WriteUVSets(geometry, mesh);
  WriteColorSets(geometry, mesh);
  WriteNormals(geometry, mesh);
  WriteFaceMaterials(geometry, mesh);
  return MS::kSuccess;
}
