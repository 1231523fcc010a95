#pragma once
// The one model of a polygon mesh that the API and the evaluator see.
#include "TypedData.h"

#include <string>
#include <vector>

namespace mse {

struct Float3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Float3&) const = default;
};

struct MeshEdge {
  int32_t v0 = 0, v1 = 0;
  bool smooth = true;
};

struct MeshUVSet {
  std::string name;
  std::vector<float> u, v;
  std::vector<int32_t> ids;  // per face-vertex (all loops), -1 = unmapped; empty = none mapped
};

enum class ColorRep : uint8_t { Alpha = 1, RGB = 3, RGBA = 4 };

struct MeshColorSet {
  std::string name;
  ColorRep representation = ColorRep::RGBA;
  bool clamped = false;
  std::vector<float> rgba;   // 4 per colour
  std::vector<int32_t> ids;  // per face-vertex, -1 = no colour; empty = none assigned
  size_t colorCount() const { return rgba.size() / 4; }
};

struct MeshData final : TypedData {
  MeshData() : TypedData(DataKind::Mesh) {}

  std::vector<Float3> points;
  // Faces: face f owns loops faceLoops[f] .. faceLoops[f+1]-1; the first is the outer loop.
  std::vector<int32_t> faceLoops{0};
  // Loop l owns face-vertices loopStarts[l] .. loopStarts[l+1]-1.
  std::vector<int32_t> loopStarts{0};
  std::vector<int32_t> faceVerts;  // vertex index per face-vertex
  std::vector<int32_t> faceEdges;  // edge index per face-vertex (edge from it to the next)
  std::vector<MeshEdge> edges;
  std::vector<MeshUVSet> uvSets;
  std::vector<MeshColorSet> colorSets;
  std::string currentUVSet;     // empty = first set
  std::string currentColorSet;  // empty = none
  // User (locked) normals per face-vertex; empty when the mesh has none. A face-vertex
  // without one holds the unset marker (1e20).
  std::vector<Float3> userNormals;
  static constexpr float kNoNormal = 1e20f;
  // Component groups that history puts on the mesh (groupParts): the group id and its
  // faces, ascending. Shading assignments per face follow them.
  struct ObjectGroup {
    int32_t id = 0;
    std::vector<int32_t> faces;
  };
  std::vector<ObjectGroup> objectGroups;

  size_t faceCount() const { return faceLoops.size() - 1; }
  size_t faceVertexCount() const { return faceVerts.size(); }
  // Outer loop of face f: first face-vertex and corner count.
  int32_t faceStart(size_t f) const { return loopStarts[faceLoops[f]]; }
  int32_t faceSize(size_t f) const { return loopStarts[faceLoops[f] + 1] - loopStarts[faceLoops[f]]; }

  // Appends a face with one outer loop; returns its index.
  int32_t addFace(const int32_t* verts, int32_t n);
  void addHole(const int32_t* verts, int32_t n);  // to the last face
  // Builds `edges` and `faceEdges` from the loops, sharing one edge per vertex pair.
  // Existing edge smoothness is kept where the pair already had an edge.
  void buildEdges(bool smoothDefault);
  // Structural checks before use: indices in range, array sizes consistent.
  bool validate(std::string* why) const;

  int findUVSet(std::string_view name) const;     // -1 when absent
  int findColorSet(std::string_view name) const;

  // Normals in the API's model: one normal per distinct (vertex, smoothing group) and a
  // normal id per face-vertex. Face-vertices around a vertex share a normal across smooth
  // edges and split at hard ones; a shared normal is the sum of the face normals weighted
  // by face area times corner angle, normalised. User normals win over computed ones and
  // each keeps an id of its own.
  void computeNormals(std::vector<Float3>& normals, std::vector<int32_t>& normalIds) const;
  Float3 faceNormal(size_t f) const;

  DataPtr clone() const override { return std::make_shared<MeshData>(*this); }
  bool equals(const TypedData& o) const override;
};

}  // namespace mse
