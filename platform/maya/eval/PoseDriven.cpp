#include "eval/PoseDriven.h"

#include <string_view>

namespace mse::eval {

namespace {

// Attributes the local matrix is built from. The inverse scale of joints is left out:
// it is always connected to the parent's scale, which is read as stored.
bool isLocalMatrixAttr(std::string_view sn) {
  for (std::string_view a : {"t", "r", "s", "sh", "ro", "ra", "rp", "sp", "rpt", "spt", "jo", "it", "m", "xm"})
    if (sn == a) return true;
  return false;
}

}  // namespace

bool poseDrivenByGraph(const Scene& scene, const Node& dagNode, std::string* drivenNode) {
  const Node* n = &dagNode;
  for (size_t guard = 0; n && n != scene.world() && guard < 100000; ++guard) {
    for (const Connection& c : scene.connections().connectionsOf(n)) {
      if (c.dst.node != n || c.dst.path.empty() || !c.dst.path.steps[0].attr) continue;
      if (!isLocalMatrixAttr(c.dst.path.steps[0].attr->shortName)) continue;
      if (drivenNode) *drivenNode = n->name();
      return true;
    }
    n = n->parents().empty() ? nullptr : n->parents()[0];
  }
  return false;
}

}  // namespace mse::eval
