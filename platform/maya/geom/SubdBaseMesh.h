#pragma once
// The base cage of a subdivision surface as a polygon mesh (depth 0 of subdToPoly).
#include "engine/MeshData.h"
#include "engine/NurbsData.h"

#include <string>

namespace mse::geom {

// Vertices in the order the file lists them, faces in file order. Faces naming an
// unknown vertex id, repeating a corner or with fewer than three corners are dropped and
// counted in `dropped`. False when the cage holds no usable face.
bool subdBaseMesh(const SubdData& subd, MeshData& out, size_t& dropped, std::string& why);

}  // namespace mse::geom
