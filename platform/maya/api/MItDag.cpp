#include <maya/MItDag.h>

#include "ApiAccess.h"

#include <deque>

// Every path is visited: an instanced subtree once per path. The pending list holds paths
// still to visit; a path's children are added when the iterator moves past it, unless it
// was pruned.
struct MItDag::Impl {
  TraversalType type = kDepthFirst;
  MFn::Type filter = MFn::kInvalid;
  std::vector<mse::Node*> rootChain;
  bool rootIsWorld = true;
  std::deque<std::vector<mse::Node*>> pending;
  std::vector<mse::Node*> current;
  bool done = true;
  bool pruned = false;
  static constexpr size_t kMaxDepth = 10000;

  bool matches(const std::vector<mse::Node*>& c) const {
    if (filter == MFn::kInvalid) return true;
    const mse::Node* n = c.empty() ? MApiAccess::scene().world() : c.back();
    return n->type()->hasFn(filter);
  }
  void expand(const std::vector<mse::Node*>& c) {
    const mse::Node* n = c.empty() ? MApiAccess::scene().world() : c.back();
    if (c.size() >= kMaxDepth) return;
    const auto& kids = n->children();
    std::vector<std::vector<mse::Node*>> add;
    add.reserve(kids.size());
    for (mse::Node* k : kids) {
      if (std::find(c.begin(), c.end(), k) != c.end()) continue;  // never loop
      auto nc = c;
      nc.push_back(k);
      add.push_back(std::move(nc));
    }
    if (type == kBreadthFirst) {
      for (auto& a : add) pending.push_back(std::move(a));
    } else {
      for (size_t i = add.size(); i-- > 0;) pending.push_front(std::move(add[i]));
    }
  }
  // Moves to the next path that passes the filter (children of skipped ones still count).
  void advance(bool expandCurrent) {
    if (expandCurrent) expand(current);
    for (;;) {
      if (pending.empty()) {
        done = true;
        current.clear();
        return;
      }
      current = std::move(pending.front());
      pending.pop_front();
      pruned = false;
      bool ok = true;
      for (mse::Node* n : current)
        if (!n->alive()) ok = false;
      if (!ok) continue;
      if (matches(current)) return;
      expand(current);
    }
  }
  void start() {
    pending.clear();
    done = false;
    pruned = false;
    pending.push_back(rootChain);
    current.clear();
    advance(false);
  }
};

MItDag::MItDag(TraversalType type, MFn::Type filter, MStatus* status) : m_impl(std::make_unique<Impl>()) {
  m_impl->type = type == kBreadthFirst ? kBreadthFirst : kDepthFirst;
  m_impl->filter = filter;
  m_impl->start();
  SKV_SET_STATUS(status, MS::kSuccess);
}

MItDag::~MItDag() = default;

MStatus MItDag::reset() {
  m_impl->start();
  return MS::kSuccess;
}

MStatus MItDag::reset(const MObject& root, TraversalType type, MFn::Type filter) {
  mse::Node* n = MApiAccess::node(root);
  if (!n || !n->type()->isDag()) return MS::kInvalidParameter;
  m_impl->type = type;
  m_impl->filter = filter;
  m_impl->rootChain = n == n->scene()->world() ? std::vector<mse::Node*>() : firstPath(n);
  m_impl->start();
  return MS::kSuccess;
}

MStatus MItDag::reset(const MDagPath& root, TraversalType type, MFn::Type filter) {
  std::vector<mse::Node*> c;
  if (!MApiAccess::chain(root, c)) return MS::kInvalidParameter;
  m_impl->type = type;
  m_impl->filter = filter;
  m_impl->rootChain = c;
  m_impl->start();
  return MS::kSuccess;
}

MStatus MItDag::next() {
  if (m_impl->done) return MS::kFailure;
  m_impl->advance(!m_impl->pruned);
  return MS::kSuccess;
}

bool MItDag::isDone(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->done;
}

MStatus MItDag::prune() {
  if (m_impl->done) return MS::kFailure;
  m_impl->pruned = true;
  return MS::kSuccess;
}

MObject MItDag::currentItem(MStatus* status) const {
  if (m_impl->done) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return MApiAccess::object(m_impl->current.empty() ? MApiAccess::scene().world() : m_impl->current.back());
}

MStatus MItDag::getPath(MDagPath& path) const {
  if (m_impl->done) return MS::kFailure;
  path = m_impl->current.empty() ? MApiAccess::worldPath() : MApiAccess::path(m_impl->current);
  return MS::kSuccess;
}

MString MItDag::fullPathName(MStatus* status) const {
  SKV_SET_STATUS(status, m_impl->done ? MS::kFailure : MS::kSuccess);
  return MString(::fullPathName(m_impl->current));
}

MString MItDag::partialPathName(MStatus* status) const {
  SKV_SET_STATUS(status, m_impl->done ? MS::kFailure : MS::kSuccess);
  return MString(::partialPathName(m_impl->current));
}

unsigned int MItDag::depth(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return (unsigned int)m_impl->current.size();
}

MObject MItDag::root(MStatus* status) {
  SKV_SET_STATUS(status, MS::kSuccess);
  return MApiAccess::object(m_impl->rootChain.empty() ? MApiAccess::scene().world() : m_impl->rootChain.back());
}

MItDag::TraversalType MItDag::getType(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->type;
}

bool MItDag::isInstanced(bool indirect, MStatus* status) const {
  MDagPath p;
  if (!getPath(p)) {
    SKV_SET_STATUS(status, MS::kFailure);
    return false;
  }
  return p.isInstanced(indirect, status);
}
