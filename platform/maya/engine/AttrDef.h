#pragma once
// Attribute definitions: the schema of one attribute of a node type.
#include "DataKind.h"
#include "Value.h"

#include <memory>
#include <string>
#include <vector>

namespace mse {

enum AttrFlags : uint32_t {
  kAttrStorable = 1u << 0,
  kAttrReadable = 1u << 1,
  kAttrWritable = 1u << 2,
  kAttrHidden = 1u << 3,
  kAttrDynamic = 1u << 4,
  kAttrKeyable = 1u << 5,
  kAttrIndexMatters = 1u << 6,
  kAttrUsedAsColor = 1u << 7,
  kAttrConnectable = 1u << 8,
  kAttrComputed = 1u << 9,   // output, computed on demand (worldMatrix, outMesh ...)
  kAttrImplicit = 1u << 10,  // made on the fly for a name a file used that no schema has;
                             // kept for its connections and values, never written as addAttr
  kAttrDefault = kAttrStorable | kAttrReadable | kAttrWritable | kAttrConnectable,
};

struct AttrDef {
  std::string longName;
  std::string shortName;
  DataKind kind = DataKind::Invalid;
  bool array = false;                 // multi attribute
  uint32_t flags = kAttrDefault;
  Value defaultValue;                 // empty = zero of the kind
  std::vector<std::string> enumNames; // "a:b:c" fields for Enum
  std::vector<int> enumValues;
  // Children for compounds and numeric tuples, in order; owned by this definition.
  std::vector<std::shared_ptr<AttrDef>> children;
  const AttrDef* parent = nullptr;    // enclosing compound, null at top level
  int childIndex = -1;                // position in parent's children
  std::string typeName;               // OpaqueData: the data type as declared ("attributeAlias")
  double minValue = 0, maxValue = 0;
  bool hasMin = false, hasMax = false;

  bool isCompound() const { return kind == DataKind::Compound || isTuple(kind); }
  bool has(uint32_t f) const { return (flags & f) != 0; }
  const AttrDef* child(size_t i) const { return i < children.size() ? children[i].get() : nullptr; }
  // Child by long or short name, null when absent.
  const AttrDef* findChild(std::string_view name) const;
  // Depth below the top-level attribute (0 for top level).
  int depth() const;
};

using AttrDefPtr = std::shared_ptr<AttrDef>;

// Builders used by the schema tables.
AttrDefPtr makeAttr(std::string_view longName, std::string_view shortName, DataKind kind,
                    bool array = false, uint32_t flags = kAttrDefault);
// A numeric tuple with named children (t -> tx ty tz).
AttrDefPtr makeTuple(std::string_view longName, std::string_view shortName, DataKind kind,
                     std::initializer_list<std::pair<const char*, const char*>> childNames,
                     bool array = false, uint32_t flags = kAttrDefault);
// A compound with the given children (their parent links are set here).
AttrDefPtr makeCompound(std::string_view longName, std::string_view shortName,
                        std::vector<AttrDefPtr> children, bool array = false,
                        uint32_t flags = kAttrDefault);

}  // namespace mse
