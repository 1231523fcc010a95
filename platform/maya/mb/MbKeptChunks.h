#pragma once
// Chunks of a node form that the binary reader could not interpret: kept with the node
// (as Maya keeps the data of nodes it cannot evaluate) and written back by the binary
// writer, so a binary round trip loses nothing. ASCII files cannot carry them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mse {
class Node;
}

namespace mse::mb {

struct KeptChunk {
  uint32_t tag = 0;
  std::string payload;
};

void keepChunk(Node& node, uint32_t tag, std::string payload);
// The kept chunks of a node, or null. Entries of deleted nodes are never returned.
const std::vector<KeptChunk>* keptChunks(const Node& node);
// Drops the entries whose nodes are gone.
void pruneKeptChunks();

}  // namespace mse::mb
