#pragma once
// A plug address inside one node: a path of (attribute, logical index) steps.
#include "AttrDef.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace mse {

class Node;

struct PlugStep {
  const AttrDef* attr = nullptr;
  int32_t index = -1;  // logical index on an array attribute; -1 = the array itself / not indexed
  bool operator==(const PlugStep&) const = default;
};

struct PlugPath {
  static constexpr int kMaxDepth = 6;
  std::array<PlugStep, kMaxDepth> steps{};
  uint8_t depth = 0;

  bool empty() const { return depth == 0; }
  const AttrDef* attr() const { return depth ? steps[depth - 1].attr : nullptr; }
  int32_t index() const { return depth ? steps[depth - 1].index : -1; }
  bool isArray() const { return depth && attr()->array && index() < 0; }
  bool isElement() const { return depth && attr()->array && index() >= 0; }
  // Every array step above the leaf has an index (a "networked" address).
  bool fullyIndexed() const;
  bool push(const AttrDef* a, int32_t idx = -1);
  PlugPath parentPath() const;  // drops the leaf step (or the leaf's index for an element)
  PlugPath withIndex(int32_t idx) const;   // the leaf step with a logical index
  PlugPath child(const AttrDef* c) const;  // appends a child step
  bool operator==(const PlugPath& o) const;
  // True when this path is o or below it.
  bool startsWith(const PlugPath& o) const;
  // "uvst[0].uvsn" style, short or long names.
  std::string text(bool longNames = false) const;
  size_t hash() const;
};

// A plug of one node.
struct PlugRef {
  Node* node = nullptr;
  PlugPath path;
  bool operator==(const PlugRef& o) const { return node == o.node && path == o.path; }
  bool valid() const { return node && !path.empty(); }
};

struct PlugRefHash {
  size_t operator()(const PlugRef& p) const {
    return std::hash<const void*>()(p.node) * 31u ^ p.path.hash();
  }
};

}  // namespace mse
