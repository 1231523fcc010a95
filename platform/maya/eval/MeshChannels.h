#pragma once
// Shared steps of the UV, colour and normal nodes: choosing the set a node acts on,
// dropping unused UVs, and the corner adjacency the seam nodes walk.
#include "engine/MeshData.h"

#include <string>
#include <vector>

namespace mse::eval {

// The UV set named `name` (the current one when empty, else the first). When it does
// not exist and `create` is set, a new set of that name ("map1" when none is named) is
// added; -1 when there is no set. The set's ids are sized to the face-vertices.
int uvSetFor(MeshData& m, const std::string& name, bool create);

// Removes UVs no face-vertex uses; the others keep their order.
void dropUnusedUVs(MeshUVSet& set);

// Corner adjacency: the next face-vertex of each face-vertex in its loop, the face of
// each, and for each edge the (at most two) face-vertices that start it.
struct Corners {
  std::vector<int32_t> next, face;
  std::vector<int32_t> side0, side1;  // per edge, -1 when absent
  std::vector<uint8_t> manifold;      // per edge: exactly two sides
};
// Builds the mesh's edge table first when it has none.
Corners cornersOf(MeshData& m);

// The corners of the two faces of two-sided edge e at each of its ends: {corner on the
// first side, corner on the second} at the edge's start and at its end, whichever way
// the faces are wound. False for other edges.
bool edgeEnds(const MeshData& m, const Corners& c, size_t e, int32_t ends[2][2]);

// Union-find over a dense index range.
struct Roots {
  std::vector<int32_t> p;
  explicit Roots(size_t n);
  int32_t find(int32_t x);
  void join(int32_t a, int32_t b);  // the lower root wins
};

}  // namespace mse::eval
