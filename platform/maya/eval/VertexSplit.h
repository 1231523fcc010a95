#pragma once
// Splitting vertices apart along cut edges, for polySplitVert and polySplitEdge: the
// faces around a vertex fall into fans joined by uncut edges; the fan of the lowest face
// keeps the vertex, each other fan gets a copy, appended in the order of its lowest face.
#include "engine/MeshData.h"

#include <vector>

namespace mse::eval {

// `cut` marks edges (over in.edges) that faces stop sharing; `vertices` those that may
// come apart (a vertex not marked stays whole even on cut edges).
MeshData splitVertices(const MeshData& in, const std::vector<uint8_t>& cut, const std::vector<uint8_t>& vertices);

}  // namespace mse::eval
