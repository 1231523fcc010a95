#pragma once
// State of one scene file being read: units, size bound, pending dynamic compounds.
#include "engine/AttrDef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace mse { class Node; class MappedFile; }

namespace mel {

struct PendingCompound {
  mse::Node* node = nullptr;
  mse::AttrDefPtr def;
  int expected = 0;  // children still to come (-nc, or the tuple width)
};

class SetAttrPrefetch;

struct FileState {
  std::string path;
  uint64_t fileSize = 0;         // bound for every count a statement claims
  double linearToCm = 1.0;       // currentUnit -l
  double angleToRadians = 0.017453292519943295;  // currentUnit -a (degrees by default)
  std::vector<PendingCompound> pending;  // addAttr compounds waiting for their children
  std::unordered_map<std::string, bool> referenceDeferral;  // file -rdi: -rfn -> -dr 1
  SetAttrPrefetch* prefetch = nullptr;   // number lists parsed ahead, when the reader does
  const mse::MappedFile* mapping = nullptr;  // the file's bytes, when mapped
  // Whether n elements of width numbers each could be in the input at all.
  bool plausibleCount(uint64_t n, uint64_t width = 1) const {
    return width == 0 || n <= (fileSize / 2 + 16) / width;
  }
  // Whether a dense array may grow to hold element index: a lone element far out in a
  // small file would otherwise allocate everything before it.
  static bool plausibleIndex(uint64_t index, uint64_t inputSize) {
    return index < (uint64_t(4) << 20) + inputSize * 8;
  }
};

}  // namespace mel
