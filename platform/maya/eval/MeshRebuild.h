#pragma once
// Topology edits build a new mesh from face-vertices of a source mesh: the new faces name
// source face-vertices, so UVs, colours, user normals, edge smoothing and object groups
// follow them without per-channel code in every edit.
#include "engine/MeshData.h"

#include <vector>

namespace mse::eval {

class FaceList {
 public:
  // Starts a face that came from source face `origin` (-1: none, for object groups).
  void beginFace(int32_t origin);
  void beginHole();
  void add(int32_t sourceFaceVertex) { m_fv.push_back(sourceFaceVertex); }
  // Copies a source face with its holes.
  void copyFace(const MeshData& src, size_t face);

  std::vector<int32_t> m_fv;
  std::vector<int32_t> m_loopBegin;  // first entry of m_fv per loop
  std::vector<int32_t> m_loopIsHole;
  std::vector<int32_t> m_faceOrigin;
};

// The mesh of the listed faces. `vertexOfFv` gives the vertex of each source
// face-vertex in the space of `points` (for a plain subset: src.faceVerts and
// src.points). Consecutive repeated vertices collapse; loops left with fewer than three
// corners are dropped (a face whose outer loop goes, goes whole). Vertices no face uses
// are dropped, the others keep their order.
MeshData rebuildMesh(const MeshData& src, const FaceList& faces, const std::vector<int32_t>& vertexOfFv,
                     const std::vector<Float3>& points);
inline MeshData rebuildMesh(const MeshData& src, const FaceList& faces) {
  return rebuildMesh(src, faces, src.faceVerts, src.points);
}

}  // namespace mse::eval
