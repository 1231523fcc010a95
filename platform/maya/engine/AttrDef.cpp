#include "AttrDef.h"

namespace mse {

const AttrDef* AttrDef::findChild(std::string_view name) const {
  for (const auto& c : children)
    if (c->longName == name || c->shortName == name) return c.get();
  return nullptr;
}

int AttrDef::depth() const {
  int d = 0;
  for (const AttrDef* p = parent; p; p = p->parent) ++d;
  return d;
}

AttrDefPtr makeAttr(std::string_view longName, std::string_view shortName, DataKind kind,
                    bool array, uint32_t flags) {
  auto a = std::make_shared<AttrDef>();
  a->longName = longName;
  a->shortName = shortName.empty() ? std::string(longName) : std::string(shortName);
  a->kind = kind;
  a->array = array;
  a->flags = flags;
  return a;
}

AttrDefPtr makeTuple(std::string_view longName, std::string_view shortName, DataKind kind,
                     std::initializer_list<std::pair<const char*, const char*>> childNames,
                     bool array, uint32_t flags) {
  auto a = makeAttr(longName, shortName, kind, array, flags);
  DataKind ck = componentKind(kind);
  int i = 0;
  for (const auto& cn : childNames) {
    auto c = makeAttr(cn.first, cn.second, ck, false, flags);
    c->parent = a.get();
    c->childIndex = i++;
    a->children.push_back(c);
  }
  return a;
}

AttrDefPtr makeCompound(std::string_view longName, std::string_view shortName,
                        std::vector<AttrDefPtr> children, bool array, uint32_t flags) {
  auto a = makeAttr(longName, shortName, DataKind::Compound, array, flags);
  int i = 0;
  for (auto& c : children) {
    c->parent = a.get();
    c->childIndex = i++;
  }
  a->children = std::move(children);
  return a;
}

}  // namespace mse
