#pragma once
// Chunks of plain data stored straight into the node. Numeric chunks on the elements of a dense array attribute (vt, uvsp, pt, clsp ...)
// stored straight into the node's array: the same result as the setAttr statement of
// those values, without turning every number into text and back.
#include "MbAttrChunk.h"

namespace mse {
class Node;
}

namespace mse::mb {

// True when the chunk was stored; false (the node untouched) when it is not such a
// chunk or its size does not match the elements its path names.
bool fillDenseChunk(Node& node, const MbAttrChunk& chunk);

// A STR chunk on a string attribute the node type declares: stored as setAttr -type
// "string" would store it. False (node untouched) otherwise.
bool setStringChunk(Node& node, const MbAttrChunk& chunk);

}  // namespace mse::mb
