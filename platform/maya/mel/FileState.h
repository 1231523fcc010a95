#pragma once
// State of one scene file being read: units, size bound, pending dynamic compounds.
#include "engine/AttrDef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mse { class Node; }

namespace mel {

struct PendingCompound {
  mse::Node* node = nullptr;
  mse::AttrDefPtr def;
  int expected = 0;  // children still to come (-nc, or the tuple width)
};

struct FileState {
  std::string path;
  uint64_t fileSize = 0;         // bound for every count a statement claims
  double linearToCm = 1.0;       // currentUnit -l
  double angleToRadians = 0.017453292519943295;  // currentUnit -a (degrees by default)
  std::vector<PendingCompound> pending;  // addAttr compounds waiting for their children
  std::unordered_map<std::string, bool> referenceDeferral;  // file -rdi: -rfn -> -dr 1
  // Whether n elements of width numbers each could be in the input at all.
  bool plausibleCount(uint64_t n, uint64_t width = 1) const {
    return width == 0 || n <= (fileSize / 2 + 16) / width;
  }
};

}  // namespace mel
