#include <maya/MItDependencyGraph.h>

#include "ApiAccess.h"

#include <deque>
#include <unordered_set>

// The walk advances only as far as the caller iterates, so finding the first match of a
// filter does not visit everything upstream; settings made before the first step apply.
struct MItDependencyGraph::Impl {
  MObject root;
  MPlug rootPlug;
  bool fromPlug = false;
  MFn::Type filter = MFn::kInvalid;
  Direction direction = kDownstream;
  Traversal traversal = kDepthFirst;
  bool pruneOnFilter = true;

  bool started = false;
  std::vector<mse::Node*> items;  // matches found so far, in iteration order
  size_t pos = 0;
  std::unordered_set<const mse::Node*> seen;
  std::deque<mse::Node*> work;  // a queue breadth first, a stack depth first
  std::vector<mse::Node*> next;

  bool matches(const mse::Node* n) const {
    return filter == MFn::kInvalid || n->type()->hasFn(static_cast<int>(filter));
  }

  // Nodes one connection away, in connection order.
  void neighbours(mse::Node* n, const mse::PlugRef* only, std::vector<mse::Node*>& out) const {
    const auto& g = n->scene()->connections();
    for (const mse::Connection& c : g.connectionsOf(n)) {
      const mse::PlugRef& self = direction == kDownstream ? c.src : c.dst;
      const mse::PlugRef& other = direction == kDownstream ? c.dst : c.src;
      if (self.node != n || !other.node) continue;
      if (only && !self.path.startsWith(only->path)) continue;
      out.push_back(other.node);
    }
  }

  void push(const std::vector<mse::Node*>& more) {
    if (traversal == kBreadthFirst)
      for (mse::Node* m : more) work.push_back(m);
    else
      for (auto it = more.rbegin(); it != more.rend(); ++it) work.push_front(*it);
  }

  void begin() {
    started = true;
    items.clear();
    seen.clear();
    work.clear();
    pos = 0;
    mse::Node* start = MApiAccess::node(root);
    if (!start) return;
    mse::PlugRef startPlug;
    const bool plugStart = fromPlug && MApiAccess::plugRef(rootPlug, startPlug);
    seen.insert(start);
    if (matches(start)) items.push_back(start);
    next.clear();
    neighbours(start, plugStart ? &startPlug : nullptr, next);
    push(next);
  }

  // Walks on until there is a match at `pos` or nothing is left; each node once, so
  // cycles end.
  void fill() {
    if (!started) begin();
    while (pos >= items.size() && !work.empty()) {
      mse::Node* n = work.front();
      work.pop_front();
      if (!seen.insert(n).second) continue;
      const bool match = matches(n);
      if (match) items.push_back(n);
      if (!match && pruneOnFilter) continue;
      next.clear();
      neighbours(n, nullptr, next);
      push(next);
    }
  }

  void restart() { started = false; }
};

MItDependencyGraph::MItDependencyGraph(MObject& rootNode, MFn::Type filter, Direction direction,
                                       Traversal traversal, Level, MStatus* status)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->root = rootNode;
  m_impl->filter = filter;
  m_impl->direction = direction;
  m_impl->traversal = traversal;
  SKV_SET_STATUS(status, MApiAccess::node(rootNode) ? MS::kSuccess : MS::kInvalidParameter);
}

MItDependencyGraph::MItDependencyGraph(MPlug& rootPlug, MFn::Type filter, Direction direction,
                                       Traversal traversal, Level, MStatus* status)
    : m_impl(std::make_unique<Impl>()) {
  m_impl->rootPlug = rootPlug;
  m_impl->root = rootPlug.isNull() ? MObject() : rootPlug.node();
  m_impl->fromPlug = true;
  m_impl->filter = filter;
  m_impl->direction = direction;
  m_impl->traversal = traversal;
  SKV_SET_STATUS(status, rootPlug.isNull() ? MS::kInvalidParameter : MS::kSuccess);
}

MItDependencyGraph::~MItDependencyGraph() = default;

MStatus MItDependencyGraph::reset() {
  m_impl->restart();
  return MS::kSuccess;
}

MStatus MItDependencyGraph::next() {
  m_impl->fill();
  if (m_impl->pos < m_impl->items.size()) ++m_impl->pos;
  return MS::kSuccess;
}

bool MItDependencyGraph::isDone(MStatus* status) const {
  m_impl->fill();
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->pos >= m_impl->items.size();
}

MStatus MItDependencyGraph::prune() { return MS::kNotImplemented; }

MObject MItDependencyGraph::thisNode(MStatus* status) const {
  m_impl->fill();
  if (m_impl->pos >= m_impl->items.size()) {
    SKV_SET_STATUS(status, MS::kFailure);
    return MObject();
  }
  SKV_SET_STATUS(status, MS::kSuccess);
  return MApiAccess::object(m_impl->items[m_impl->pos]);
}

MPlug MItDependencyGraph::thisPlug(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kFailure);
  return MPlug();
}

MObject MItDependencyGraph::rootNode(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->root;
}

void MItDependencyGraph::disablePruningOnFilter() {
  m_impl->pruneOnFilter = false;
  m_impl->restart();
}

void MItDependencyGraph::enablePruningOnFilter() {
  m_impl->pruneOnFilter = true;
  m_impl->restart();
}

bool MItDependencyGraph::isPruningOnFilter(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->pruneOnFilter;
}

MStatus MItDependencyGraph::setCurrentFilter(MFn::Type filter) {
  m_impl->filter = filter;
  m_impl->restart();
  return MS::kSuccess;
}

MFn::Type MItDependencyGraph::currentFilter(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->filter;
}
