#pragma once
// An editable copy of a mesh for the modelling operations. Existing vertices, edges and
// faces keep their numbers; what an operation creates is appended in the order it is
// created, so that the component lists of later history nodes land where they were
// written. Corners remember the source face-vertices their UVs, colours and normals
// come from (one, or a blend of two), so every operation carries those channels for free.
#include "engine/MeshData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mse::eval {

struct EditCorner {
  int32_t v = 0;
  int32_t attr = kNone;  // >= 0: a source face-vertex; else blend ~attr of the edit
  static constexpr int32_t kNone = INT32_MIN;  // no UVs, colours or normal
};

struct EditFace {
  std::vector<EditCorner> corners;
  std::vector<std::vector<EditCorner>> holes;
  int32_t origin = -1;  // source face whose object groups it joins
  bool alive = true;
};

// Where an edge of the source mesh is used: face-vertex k of face f runs along it.
struct EdgeUse {
  int32_t face, fv;
};

class MeshEdit {
 public:
  explicit MeshEdit(const MeshData& src);

  const MeshData& src;
  std::vector<Float3> points;
  std::vector<EditFace> faces;
  std::vector<MeshEdge> edges;  // numbered edge slots: the source's, then new ones

  int32_t addPoint(const Float3& p);
  // A corner at vertex v whose channels blend the given corners' channels.
  EditCorner blend(int32_t v, const EditCorner* parts, const float* weights, size_t n);
  EditCorner blend2(int32_t v, const EditCorner& a, const EditCorner& b, float tb) {
    const EditCorner p[2] = {a, b};
    const float w[2] = {1 - tb, tb};
    return blend(v, p, w, 2);
  }
  int32_t addEdge(int32_t a, int32_t b, bool smooth = true);
  int32_t addFace(EditFace f);

  // Blends as weighted source face-vertices (CSR).
  std::vector<int32_t> blendStart{0};
  std::vector<int32_t> blendFv;
  std::vector<float> blendW;

  // Faces of the source along each edge (CSR over src.edges).
  std::vector<int32_t> edgeUseStart;
  std::vector<EdgeUse> edgeUses;
  void indexEdges();

  // Vertices no face uses go (the rest keep their order) when dropUnused is set; edge
  // slots no face uses go too; the faces' corner pairs not in a slot get new edges.
  // firstNewEdge, when given, receives the number of the first edge that is not one of
  // the source's.
  MeshData finish(bool dropUnused = true, size_t* firstNewEdge = nullptr) const;
};

inline EditCorner cornerOf(const MeshData& m, int32_t fv) { return EditCorner{m.faceVerts[size_t(fv)], fv}; }

Float3 lerp3(const Float3& a, const Float3& b, double t);

// Work budget for one evaluation of a modelling node: elements it may create.
constexpr size_t kMaxCreatedElements = size_t(4) << 20;

}  // namespace mse::eval
