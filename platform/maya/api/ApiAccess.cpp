#include "ApiAccess.h"

#include "engine/AttrPathParse.h"
#include "engine/TypedData.h"

mse::Node* MApiAccess::node(const MObject& o) {
  if (o.m_kind != MObject::kNodeRef) return nullptr;
  auto n = o.m_node.lock();
  if (!n || !n->alive()) return nullptr;
  return n.get();
}

MObject MApiAccess::object(const mse::Node* n) {
  MObject o;
  if (!n || !n->alive()) return o;
  o.m_kind = MObject::kNodeRef;
  o.m_node = n->scene()->shared(n);
  return o;
}

mse::DataPtr MApiAccess::data(const MObject& o) { return o.m_kind == MObject::kDataRef ? o.m_data : nullptr; }

MObject MApiAccess::object(const mse::DataPtr& d) {
  MObject o;
  if (!d) return o;
  o.m_kind = MObject::kDataRef;
  o.m_data = d;
  return o;
}

const mse::AttrDef* MApiAccess::attr(const MObject& o) {
  if (o.m_kind != MObject::kAttrRef || !o.m_attr) return nullptr;
  if (o.m_attr->has(mse::kAttrDynamic) && o.m_node.expired()) return nullptr;
  return o.m_attr;
}

MObject MApiAccess::attrObject(const mse::Node* owner, const mse::AttrDef* a) {
  MObject o;
  if (!a) return o;
  o.m_kind = MObject::kAttrRef;
  o.m_attr = a;
  if (owner && owner->alive()) o.m_node = owner->scene()->shared(owner);
  return o;
}

bool MApiAccess::plugRef(const MPlug& p, mse::PlugRef& out) {
  if (p.m_depth == 0) return false;
  auto n = p.m_node.lock();
  if (!n || !n->alive()) return false;
  out.node = n.get();
  out.path = mse::PlugPath();
  for (int i = 0; i < p.m_depth; ++i) out.path.push(p.m_attrs[i], p.m_indices[i]);
  return true;
}

MPlug MApiAccess::plug(const mse::Node* n, const mse::PlugPath& path) {
  MPlug p;
  if (!n || !n->alive() || path.empty()) return p;
  p.m_node = n->scene()->shared(n);
  p.m_depth = path.depth;
  for (int i = 0; i < path.depth; ++i) {
    p.m_attrs[i] = path.steps[i].attr;
    p.m_indices[i] = path.steps[i].index;
  }
  return p;
}

bool MApiAccess::chain(const MDagPath& p, std::vector<mse::Node*>& out) {
  out.clear();
  if (!p.m_set) return false;
  mse::Node* prev = nullptr;
  for (const auto& w : p.m_chain) {
    auto n = w.lock();
    if (!n || !n->alive()) return false;
    const auto& ps = n->parents();
    mse::Node* expect = prev ? prev : n->scene()->world();
    if (std::find(ps.begin(), ps.end(), expect) == ps.end()) return false;
    out.push_back(n.get());
    prev = n.get();
  }
  return true;
}

MDagPath MApiAccess::path(const std::vector<mse::Node*>& chain) {
  MDagPath p;
  p.m_set = true;
  for (mse::Node* n : chain) p.m_chain.push_back(n->scene()->shared(n));
  return p;
}

MDagPath MApiAccess::worldPath() {
  MDagPath p;
  p.m_set = true;
  return p;
}

void MApiAccess::allPaths(const mse::Node* n, std::vector<std::vector<mse::Node*>>& out, size_t limit) {
  out.clear();
  if (!n || !n->alive()) return;
  const mse::Node* world = n->scene()->world();
  // Depth-first over parents, in order: instance numbers follow the parents' order.
  struct Frame {
    const mse::Node* node;
    std::vector<mse::Node*> tail;  // leaf-most last
  };
  std::vector<Frame> stack;
  stack.push_back({n, {const_cast<mse::Node*>(n)}});
  std::vector<std::vector<mse::Node*>> found;
  size_t guard = 0;
  while (!stack.empty() && found.size() < limit && guard++ < 10 * limit) {
    Frame f = std::move(stack.back());
    stack.pop_back();
    const auto& ps = f.node->parents();
    if (ps.empty() || (ps.size() == 1 && ps[0] == world)) {
      found.push_back(f.tail);
      continue;
    }
    for (size_t i = ps.size(); i-- > 0;) {
      const mse::Node* p = ps[i];
      if (p == world) {
        stack.push_back({p, f.tail});
        continue;
      }
      if (std::find(f.tail.begin(), f.tail.end(), p) != f.tail.end()) continue;  // cycle guard
      Frame g{p, f.tail};
      g.tail.insert(g.tail.begin(), const_cast<mse::Node*>(p));
      stack.push_back(std::move(g));
    }
  }
  out = std::move(found);
}

bool resolvePlugName(const mse::Node& node, const std::string& name, mse::PlugPath& out) {
  mse::ParsedAttrPath p;
  if (!mse::parseAttrPath(node, name, p, nullptr)) return false;
  if (p.rangeFirst >= 0 || p.rangeAll) return false;
  out = p.path;
  return true;
}

std::string fullPathName(const std::vector<mse::Node*>& chain) {
  std::string s;
  for (mse::Node* n : chain) {
    s += '|';
    s += n->name();
  }
  return s;
}

std::string partialPathName(const std::vector<mse::Node*>& chain) {
  if (chain.empty()) return {};
  mse::Node* leaf = chain.back();
  mse::Scene* scene = leaf->scene();
  if (!scene) return fullPathName(chain);
  std::vector<std::vector<mse::Node*>> paths;
  MApiAccess::allPaths(leaf, paths, 1000);
  for (size_t k = chain.size(); k-- > 0;) {
    size_t len = chain.size() - k;
    // Among the leaf's own paths, only this one may end with the suffix.
    size_t sharing = 0;
    for (const auto& p : paths)
      if (p.size() >= len && std::equal(chain.begin() + k, chain.end(), p.end() - len)) ++sharing;
    if (sharing != 1) continue;
    std::string s;
    for (size_t i = k; i < chain.size(); ++i) {
      if (i > k) s += '|';
      s += chain[i]->name();
    }
    std::vector<mse::Node*> resolved;
    if (scene->resolveDagPath(s, resolved) && !resolved.empty() && resolved.back() == leaf) return s;
  }
  return fullPathName(chain);
}

std::vector<mse::Node*> firstPath(const mse::Node* n) {
  std::vector<mse::Node*> chain;
  if (!n || !n->alive()) return chain;
  const mse::Node* world = n->scene()->world();
  size_t guard = 0;
  for (const mse::Node* p = n; p && p != world && guard++ < 100000;
       p = p->parents().empty() ? nullptr : p->parents()[0])
    chain.insert(chain.begin(), const_cast<mse::Node*>(p));
  return chain;
}
