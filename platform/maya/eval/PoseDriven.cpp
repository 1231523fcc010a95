#include "eval/PoseDriven.h"

#include "engine/Evaluate.h"

#include <string_view>
#include <unordered_set>
#include <vector>

namespace mse::eval {

namespace {

// Attributes the local matrix is built from. The inverse scale of joints is left out:
// it is always connected to the parent's scale, which is walked as a parent.
bool isLocalMatrixAttr(std::string_view sn) {
  for (std::string_view a : {"t", "r", "s", "sh", "ro", "ra", "rp", "sp", "rpt", "spt", "jo", "it", "m", "xm"})
    if (sn == a) return true;
  return false;
}

// Upstream walks stop here; a rig this large is taken as evaluable.
constexpr size_t kMaxVisited = 20000;

}  // namespace

bool evaluableSource(const Node& src, const PlugPath& path) {
  if (src.type()->unknown) return false;
  for (const NodeType* t = src.type(); t; t = t->parent)
    if (findCompute(t->name)) return true;
  for (int i = 0; i < path.depth; ++i)
    if (path.steps[size_t(i)].attr && path.steps[size_t(i)].attr->has(kAttrComputed)) return src.type()->isDag();
  return true;  // a stored attribute: read as the file holds it
}

bool poseDrivenByChannels(const Scene& scene, const Node& dagNode) {
  const Node* n = &dagNode;
  for (size_t guard = 0; n && n != scene.world() && guard < 100000; ++guard) {
    for (const Connection& c : scene.connections().connectionsOf(n))
      if (c.dst.node == n && !c.dst.path.empty() && c.dst.path.steps[0].attr &&
          isLocalMatrixAttr(c.dst.path.steps[0].attr->shortName))
        return true;
    n = n->parents().empty() ? nullptr : n->parents()[0];
  }
  return false;
}

bool poseDrivenByGraph(const Scene& scene, const Node& dagNode, std::string* driverType, std::string* driver,
                       std::unordered_set<const Node*>* clean) {
  if (clean && clean->count(&dagNode)) return false;
  std::vector<const Node*> queue{&dagNode};
  std::unordered_set<const Node*> seen{&dagNode};
  for (size_t qi = 0; qi < queue.size() && seen.size() < kMaxVisited; ++qi) {
    const Node* n = queue[qi];
    const bool dag = n->type()->isDag();
    // Of plain transforms only the local channels matter; constraints are followed
    // through all their inputs (targets, weights).
    bool computed = false;
    for (const NodeType* t = n->type(); t && !computed; t = t->parent) computed = findCompute(t->name) != nullptr;
    for (const Connection& c : scene.connections().connectionsOf(n)) {
      if (c.dst.node != n || c.dst.path.empty() || !c.dst.path.steps[0].attr || !c.src.node) continue;
      if (dag && !computed && !isLocalMatrixAttr(c.dst.path.steps[0].attr->shortName)) continue;
      if (!evaluableSource(*c.src.node, c.src.path)) {
        if (driverType) *driverType = c.src.node->typeName();
        if (driver) *driver = c.src.node->name();
        return true;
      }
      if ((!clean || !clean->count(c.src.node)) && seen.insert(c.src.node).second) queue.push_back(c.src.node);
    }
    const Node* parent = dag && !n->parents().empty() ? n->parents()[0] : nullptr;
    if (parent && parent != scene.world() && (!clean || !clean->count(parent)) && seen.insert(parent).second)
      queue.push_back(parent);
  }
  if (clean && seen.size() < kMaxVisited) clean->insert(seen.begin(), seen.end());
  return false;
}

}  // namespace mse::eval
