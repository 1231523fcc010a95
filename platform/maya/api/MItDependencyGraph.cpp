#include <maya/MItDependencyGraph.h>

#include "ApiAccess.h"

#include <deque>
#include <unordered_set>

// The walk is computed when first needed, so filter and pruning settings made after
// construction apply to it.
struct MItDependencyGraph::Impl {
  MObject root;
  MPlug rootPlug;
  bool fromPlug = false;
  MFn::Type filter = MFn::kInvalid;
  Direction direction = kDownstream;
  Traversal traversal = kDepthFirst;
  bool pruneOnFilter = true;

  bool computed = false;
  std::vector<mse::Node*> items;
  size_t pos = 0;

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

  void compute() {
    computed = true;
    items.clear();
    pos = 0;
    mse::Node* start = MApiAccess::node(root);
    if (!start) return;
    mse::PlugRef startPlug;
    const bool plugStart = fromPlug && MApiAccess::plugRef(rootPlug, startPlug);
    std::unordered_set<const mse::Node*> seen{start};
    if (matches(start)) items.push_back(start);
    std::deque<mse::Node*> work;
    std::vector<mse::Node*> next;
    auto expand = [&](mse::Node* n, bool first) {
      next.clear();
      neighbours(n, first && plugStart ? &startPlug : nullptr, next);
      return next;
    };
    // Depth first uses the deque as a stack, breadth first as a queue.
    for (mse::Node* m : expand(start, true)) work.push_back(m);
    while (!work.empty()) {
      mse::Node* n = work.front();
      work.pop_front();
      if (!seen.insert(n).second) continue;
      const bool match = matches(n);
      if (match) items.push_back(n);
      if (!match && pruneOnFilter) continue;
      std::vector<mse::Node*> more = expand(n, false);
      if (traversal == kBreadthFirst)
        for (mse::Node* m : more) work.push_back(m);
      else
        for (auto it = more.rbegin(); it != more.rend(); ++it) work.push_front(*it);
    }
  }

  void ensure() {
    if (!computed) compute();
  }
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
  m_impl->computed = false;
  return MS::kSuccess;
}

MStatus MItDependencyGraph::next() {
  m_impl->ensure();
  if (m_impl->pos < m_impl->items.size()) ++m_impl->pos;
  return MS::kSuccess;
}

bool MItDependencyGraph::isDone(MStatus* status) const {
  m_impl->ensure();
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->pos >= m_impl->items.size();
}

MStatus MItDependencyGraph::prune() { return MS::kNotImplemented; }

MObject MItDependencyGraph::thisNode(MStatus* status) const {
  m_impl->ensure();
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
  m_impl->computed = false;
}

void MItDependencyGraph::enablePruningOnFilter() {
  m_impl->pruneOnFilter = true;
  m_impl->computed = false;
}

bool MItDependencyGraph::isPruningOnFilter(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->pruneOnFilter;
}

MStatus MItDependencyGraph::setCurrentFilter(MFn::Type filter) {
  m_impl->filter = filter;
  m_impl->computed = false;
  return MS::kSuccess;
}

MFn::Type MItDependencyGraph::currentFilter(MStatus* status) const {
  SKV_SET_STATUS(status, MS::kSuccess);
  return m_impl->filter;
}
