// Copying a loaded referenced scene into the scene that references it.
#include "Scene.h"

#include <unordered_map>

namespace mse {

namespace {

std::string_view stripRootNs(std::string_view s) {
  while (!s.empty() && s.front() == ':') s.remove_prefix(1);
  return s;
}

// Whether a plug path of the other scene's node names an attribute that node `d` has too
// (a dynamic attribute of a default node belongs to that scene's node alone).
bool attrsBelong(const Node* d, const PlugPath& p) {
  for (int i = 0; i < p.depth; ++i) {
    const AttrDef* a = p.steps[i].attr;
    if (!a || !a->has(kAttrDynamic)) continue;
    if (d->findAttr(a->longName) != a) return false;
  }
  return true;
}

}  // namespace

void Scene::importReferenced(const Scene& from, std::string_view ns, std::vector<Node*>& created,
                             std::unordered_map<const Node*, Node*>* mapOut) {
  std::string prefix(stripRootNs(ns));
  if (!prefix.empty()) prefix += ':';
  std::unordered_map<const Node*, Node*> map;
  map.reserve(from.m_liveCount + 1);
  map[from.world()] = world();
  const std::vector<Node*> all = from.nodes();
  // Scene-wide nodes (time1, the shading lists, the startup cameras) are this scene's own.
  for (const Node* n : all)
    if (n->has(kNodeDefault) || n->has(kNodeStartup)) {
      Node* mine = findNode(":" + n->name());
      if (mine && (mine->has(kNodeDefault) || mine->has(kNodeStartup)) && mine->type() == n->type()) map[n] = mine;
    }

  auto copy = [&](const Node* n, Node* parent) {
    const Node* scope = n->type()->isDag() ? (parent ? parent : m_world.get()) : nullptr;
    std::string name = uniqueName(prefix + n->name(), scope, nullptr);
    uint32_t flags = (n->flags & (kNodeShared | kNodeLocked)) | kNodeReferenced;
    Node* c = createNodeRaw(n->type(), std::move(name), parent, flags);
    c->uuid = n->uuid;
    c->m_dynamic = n->m_dynamic;
    c->m_dynamicByName = n->m_dynamicByName;
    c->m_store = n->m_store.clone();
    c->m_raw = n->m_raw;
    c->m_states = n->m_states;
    map[n] = c;
    created.push_back(c);
    return c;
  };

  // DAG nodes parents first, under their first parent; further parents are instances.
  std::vector<std::pair<const Node*, Node*>> stack;
  std::vector<const Node*> instanced;
  const auto& top = from.world()->children();
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.emplace_back(*it, m_world.get());
  while (!stack.empty()) {
    auto [n, parent] = stack.back();
    stack.pop_back();
    if (map.count(n)) continue;
    Node* c = copy(n, parent);
    if (n->parents().size() > 1) instanced.push_back(n);
    const auto& kids = n->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (!(*it)->parents().empty() && (*it)->parents()[0] == n) stack.emplace_back(*it, c);
  }
  for (const Node* n : instanced)
    for (size_t i = 1; i < n->parents().size(); ++i) {
      auto p = map.find(n->parents()[i]);
      if (p != map.end()) addChild(p->second, map[n], -1, true);
    }
  for (const Node* n : all)
    if (!n->type()->isDag() && !map.count(n)) copy(n, nullptr);

  for (const Connection& k : from.connections().all()) {
    auto s = map.find(k.src.node), d = map.find(k.dst.node);
    if (s == map.end() || d == map.end()) continue;
    const bool srcOwn = s->second->has(kNodeReferenced), dstOwn = d->second->has(kNodeReferenced);
    if (!srcOwn && !dstOwn) continue;  // between scene-wide nodes: this scene's business
    PlugRef src{s->second, k.src.path}, dst{d->second, k.dst.path};
    if ((!srcOwn && !attrsBelong(src.node, src.path)) || (!dstOwn && !attrsBelong(dst.node, dst.path))) continue;
    // Members of scene-wide lists (shading groups in the render partition ...) take the
    // next free element here, as "-na" gave them there.
    if (!dstOwn && dst.path.isElement()) dst.path = dst.path.withIndex(nextAvailableIndex({dst.node, dst.path.parentPath()}));
    if (m_connections.connect(src, dst, false)) referenceConnections[dst] = src;
  }
  changed();
  if (mapOut) *mapOut = std::move(map);
}

}  // namespace mse
