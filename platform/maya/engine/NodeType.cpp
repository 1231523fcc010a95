#include "NodeType.h"

#include <maya/MFn.h>

#include <algorithm>

namespace mse {

bool NodeType::isA(const NodeType* other) const {
  for (const NodeType* t = this; t; t = t->parent)
    if (t == other) return true;
  return false;
}

bool NodeType::isA(std::string_view typeName) const {
  for (const NodeType* t = this; t; t = t->parent)
    if (t->name == typeName) return true;
  return false;
}

bool NodeType::hasFn(int api) const {
  return std::binary_search(families.begin(), families.end(), api);
}

bool NodeType::isDag() const { return hasFn(MFn::kDagNode); }
bool NodeType::isTransform() const { return hasFn(MFn::kTransform); }
bool NodeType::isShape() const { return hasFn(MFn::kShape); }

const AttrDef* NodeType::findAttr(std::string_view n) const {
  auto it = byName.find(n);
  return it == byName.end() ? nullptr : it->second;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

TypeRegistry::TypeRegistry() = default;

NodeType* TypeRegistry::declare(std::string_view name, std::string_view parentName, int apiType,
                                bool abstract) {
  auto it = m_types.find(name);
  if (it != m_types.end()) return it->second.get();
  auto t = std::make_unique<NodeType>();
  t->name = name;
  t->apiType = apiType;
  t->abstract = abstract;
  if (!parentName.empty()) {
    auto p = m_types.find(std::string(parentName));
    t->parent = p == m_types.end() ? nullptr : p->second.get();
  }
  NodeType* raw = t.get();
  m_types.emplace(raw->name, std::move(t));
  m_order.push_back(raw);
  if (!m_deferIndex) index(raw);
  return raw;
}

void TypeRegistry::addAttr(NodeType* type, AttrDefPtr attr) {
  if (!type || !attr) return;
  type->ownAttrs.push_back(std::move(attr));
  if (m_deferIndex) return;
  // Re-index this type and everything derived from it.
  for (NodeType* t : m_order)
    if (t->isA(type)) index(t);
}

void TypeRegistry::addFamily(NodeType* type, int api) {
  if (!type) return;
  for (NodeType* t : m_order)
    if (t->isA(type)) {
      t->families.push_back(api);
      std::sort(t->families.begin(), t->families.end());
      t->families.erase(std::unique(t->families.begin(), t->families.end()), t->families.end());
    }
}

const NodeType* TypeRegistry::find(std::string_view name) const {
  auto it = m_types.find(name);
  return it == m_types.end() ? nullptr : it->second.get();
}

const NodeType* TypeRegistry::unknownType(std::string_view name, bool dag) {
  if (const NodeType* t = find(name)) return t;
  NodeType* t = declare(name, dag ? "unknownDag" : "unknown", dag ? MFn::kUnknownDag : MFn::kUnknown);
  t->unknown = true;
  return t;
}

static void indexAttr(NodeType* t, const AttrDef* a) {
  t->byName.emplace(a->longName, a);
  t->byName.emplace(a->shortName, a);
  for (const auto& c : a->children) indexAttr(t, c.get());
}

void TypeRegistry::index(NodeType* t) {
  t->allAttrs.clear();
  t->byName.clear();
  std::vector<const NodeType*> chain;
  for (const NodeType* p = t; p; p = p->parent) chain.push_back(p);
  std::vector<int> fams = t->families;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& a : (*it)->ownAttrs) {
      t->allAttrs.push_back(a.get());
    }
    fams.push_back((*it)->apiType);
  }
  // Own definitions win over inherited ones of the same name: index leaf first.
  for (const NodeType* p : chain)
    for (const auto& a : p->ownAttrs) indexAttr(t, a.get());
  fams.push_back(MFn::kBase);
  fams.push_back(MFn::kNamedObject);
  fams.push_back(MFn::kDependencyNode);
  std::sort(fams.begin(), fams.end());
  fams.erase(std::unique(fams.begin(), fams.end()), fams.end());
  t->families = std::move(fams);
}

void TypeRegistry::finish() {
  m_deferIndex = false;
  for (NodeType* t : m_order) index(t);
}

const NodeType* findNodeType(std::string_view name) { return TypeRegistry::instance().find(name); }

}  // namespace mse
