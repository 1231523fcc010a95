#pragma once
// The shells of a mesh as meshes of their own (polySeparate), each built in time
// proportional to its own size.
#include "engine/MeshData.h"

#include <memory>
#include <vector>

namespace mse::eval {

// Shells are faces connected through shared vertices, ordered by their first face. Each
// keeps its points, UVs and colours in their original relative order (only those it
// uses), its user normals, edge smoothing and object groups.
std::vector<std::shared_ptr<MeshData>> extractShells(const MeshData& in);

}  // namespace mse::eval
