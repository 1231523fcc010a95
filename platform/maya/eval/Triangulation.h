#pragma once
// Triangles of one face as triples of source face-vertices, for polyTriangulate.
#include "engine/MeshData.h"

#include <vector>

namespace mse::eval {

// Ear clipping on the face's dominant plane, its holes first joined to the outer loop by
// bridges (a bridge's two corners appear twice). Large faces without holes become fans.
// False (tris untouched) when a face with holes cannot be cut: it is kept as it is.
bool triangulateFace(const MeshData& m, size_t face, std::vector<int32_t>& tris);

}  // namespace mse::eval
