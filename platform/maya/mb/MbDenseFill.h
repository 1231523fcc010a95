#pragma once
// Chunks of plain data stored straight into the node. Numeric chunks on the elements of a dense array attribute (vt, uvsp, pt, clsp ...)
// stored straight into the node's array: the same result as the setAttr statement of
// those values, without turning every number into text and back.
#include "MbAttrChunk.h"

#include <cstdint>

namespace mse {
class Node;
}

namespace mse::mb {

enum class DenseFill { Stored, NotDense, TooFar };
// Stored; NotDense (the node untouched) when it is not such a chunk or its size does not
// match the elements its path names; TooFar when its element indices lie past limit,
// which no file of that size holds (growing the array to them would allocate without
// bound).
DenseFill fillDenseChunk(Node& node, const MbAttrChunk& chunk, uint64_t limit);

// A STR chunk on a string attribute the node type declares: stored as setAttr -type
// "string" would store it. False (node untouched) otherwise.
bool setStringChunk(Node& node, const MbAttrChunk& chunk);

}  // namespace mse::mb
