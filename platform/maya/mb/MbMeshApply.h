#pragma once
// Puts a MESH chunk's geometry on a mesh node as the attributes an ASCII file sets
// (vt, ed, fc, n, uvst[k].uvsn/uvsp), and reads those attributes back into a blob.
#include "MbAttrChunk.h"
#include "MbMeshBlob.h"

#include <string>

namespace mse {
class Node;
}

namespace mse::mb {

bool applyMeshBlob(Node& node, const MbAttrChunk& chunk, std::string& why);
// False when the node holds no geometry of its own (no vt or no fc).
bool meshBlobFromNode(const Node& node, MeshBlob& out);

}  // namespace mse::mb
