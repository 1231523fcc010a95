#pragma once
// Node types: inheritance, api type family and the attribute schema with hashed lookup.
#include "AttrDef.h"

#include <memory>
#include <string>
#include <string_view>
#include "StringMap.h"

#include <unordered_map>
#include <vector>

namespace mse {

struct NodeType {
  std::string name;                 // Maya type name ("transform", "mesh" ...)
  const NodeType* parent = nullptr; // inherited type, null for "node"
  int apiType = 0;                  // MFn::Type value
  bool unknown = false;             // not a built-in type: kept by name for writing back
  bool abstract = false;            // cannot be created ("dagNode", "shape" ...)
  std::vector<AttrDefPtr> ownAttrs; // declared by this type, in order

  // Filled by TypeRegistry::finish(): inherited attributes first.
  std::vector<const AttrDef*> allAttrs;  // top-level attributes
  StringMap<const AttrDef*> byName;  // long and short names, children too
  std::vector<int> families;        // api types of this type and every ancestor (sorted)

  bool isA(const NodeType* other) const;
  bool isA(std::string_view typeName) const;
  bool hasFn(int apiType) const;
  bool isDag() const;
  bool isTransform() const;
  bool isShape() const;
  const AttrDef* findAttr(std::string_view name) const;  // long or short, any depth
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  // Declares a type; parentName must already exist (empty for the root "node").
  NodeType* declare(std::string_view name, std::string_view parentName, int apiType,
                    bool abstract = false);
  void addAttr(NodeType* type, AttrDefPtr attr);
  // Extra api families a type answers hasFn for (beyond its ancestors).
  void addFamily(NodeType* type, int apiType);

  const NodeType* find(std::string_view name) const;
  // A type for a name the registry does not know; created on first use and kept.
  // dag chooses an unknown DAG node (created with a parent) over an unknown DG node.
  const NodeType* unknownType(std::string_view name, bool dag);

  // Indexes every type's attributes; called once after the schemas are declared.
  // Until finish(), types are indexed once at the end instead of at every addition.
  void beginBuild() { m_deferIndex = true; }
  void finish();

 private:
  TypeRegistry();
  void index(NodeType* t);
  StringMap<std::unique_ptr<NodeType>> m_types;
  bool m_deferIndex = false;  // while the schemas are built: finish() indexes once
  std::vector<NodeType*> m_order;
};

const NodeType* findNodeType(std::string_view name);

}  // namespace mse
