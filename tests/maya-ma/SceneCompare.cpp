#include "SceneCompare.h"

#include "engine/TypedData.h"

#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

namespace skvtest {

namespace {

std::string pathOf(const mse::Node* n, const mse::Node* world) {
  if (!n->type()->isDag()) return n->name();
  std::string s;
  for (const mse::Node* p = n; p && p != world; p = p->parents().empty() ? nullptr : p->parents()[0])
    s = "|" + p->name() + s;
  return s;
}

std::string key(const mse::Node* n, const mse::Node* world) { return n->typeName() + " " + pathOf(n, world); }

bool close(double x, double y) {
  if (x == y || (std::isnan(x) && std::isnan(y))) return true;
  return std::fabs(x - y) <= 1e-9 * std::max(std::fabs(x), std::fabs(y)) + 1e-12;
}

bool sameValue(const mse::Value& a, const mse::Value& b) {
  if (mse::valuesEqual(a, b)) return true;
  double x, y;
  if (mse::valueAsDouble(a, x) && mse::valueAsDouble(b, y)) return close(x, y);
  auto* ta = std::get_if<mse::Tuple>(&a);
  auto* tb = std::get_if<mse::Tuple>(&b);
  if (ta && tb && ta->n == tb->n) {
    for (int i = 0; i < ta->n; ++i)
      if (!close(ta->v[i], tb->v[i])) return false;
    return true;
  }
  return false;
}

struct Leaf {
  mse::PlugPath path;
  const mse::Slot* slot;
};

void flatten(const mse::AttrDef& def, const mse::PlugPath& path, const mse::Slot& slot, std::vector<Leaf>& out) {
  if (slot.dense || !mse::valueIsEmpty(slot.value)) out.push_back({path, &slot});
  if (slot.sparse)
    for (const auto& [i, el] : slot.sparse->elements) flatten(def, path.withIndex(i), el, out);
  if (slot.children)
    for (size_t i = 0; i < slot.children->size() && i < def.children.size(); ++i)
      flatten(*def.children[i], path.child(def.children[i].get()), (*slot.children)[i], out);
}

// Same attribute path on the other node (dynamic attributes are separate definitions).
bool mapPath(const mse::Node& to, const mse::PlugPath& p, mse::PlugPath& out) {
  out = {};
  for (int i = 0; i < p.depth; ++i) {
    const mse::AttrDef* d = i == 0 ? to.findAttr(p.steps[0].attr->longName)
                                   : out.attr() ? out.attr()->findChild(p.steps[i].attr->longName) : nullptr;
    if (!d || !out.push(d, p.steps[i].index)) return false;
  }
  return true;
}

std::string denseDiff(const mse::DenseArray* a, const mse::DenseArray* b) {
  size_t na = a ? a->existingCount() : 0, nb = b ? b->existingCount() : 0;
  if (na != nb) return "element count " + std::to_string(na) + " vs " + std::to_string(nb);
  if (!na) return {};
  for (size_t i = 0; i < a->size(); ++i) {
    if (a->exists(i) != b->exists(i)) return "element " + std::to_string(i) + " present on one side";
    if (!a->exists(i)) continue;
    for (int c = 0; c < a->width(); ++c)
      if (!close(a->get(i, c), b->get(i, c)))
        return "element " + std::to_string(i) + "[" + std::to_string(c) + "] " + std::to_string(a->get(i, c)) +
               " vs " + std::to_string(b->get(i, c));
  }
  return {};
}

void compareNodes(const mse::Node& a, const mse::Node& b, const std::string& k, std::vector<std::string>& diffs) {
  // Default nodes are addressed by name (select -ne) and get a fresh uuid in every scene;
  // so do the nodes of a referenced file that stores none.
  if (!a.has(mse::kNodeDefault) && !a.has(mse::kNodeReferenced) && a.uuid != b.uuid) diffs.push_back(k + ": uuid differs");
  std::set<std::string> dynA, dynB;
  for (auto& d : a.dynamicAttrs()) dynA.insert(d->longName);
  for (auto& d : b.dynamicAttrs()) dynB.insert(d->longName);
  if (dynA != dynB) diffs.push_back(k + ": dynamic attributes differ");
  auto check = [&](const mse::Node& x, const mse::Node& y, bool reverse) {
    for (const auto& [def, slot] : x.store().entries()) {
      std::vector<Leaf> leaves;
      mse::PlugPath p;
      p.push(def);
      flatten(*def, p, slot, leaves);
      for (const Leaf& l : leaves) {
        mse::PlugPath q;
        const std::string name = k + "." + l.path.text();
        if (!mapPath(y, l.path, q)) {
          diffs.push_back(name + ": missing on the " + (reverse ? "first" : "second") + " scene");
          continue;
        }
        if (l.slot->dense) {
          std::string d = denseDiff(l.slot->dense.get(), y.denseArray(q));
          if (!d.empty()) diffs.push_back(name + ": " + d);
          continue;
        }
        // The stored value when there is one (array-level data such as face lists), else
        // what the plug reads, defaults included.
        auto stored = [](const mse::Node& n, const mse::PlugPath& p) {
          auto loc = n.store().resolve(p);
          if (loc.slot && loc.denseIndex < 0 && loc.component < 0 && !mse::valueIsEmpty(loc.slot->value))
            return loc.slot->value;
          return n.getValue(p);
        };
        if (!sameValue(stored(x, l.path), stored(y, q))) diffs.push_back(name + ": values differ");
      }
    }
  };
  check(a, b, false);
  check(b, a, true);
  std::multiset<std::string> stA, stB;
  for (auto& r : a.plugStates()) stA.insert(r.path + " " + r.text);
  for (auto& r : b.plugStates()) stB.insert(r.path + " " + r.text);
  if (stA != stB) diffs.push_back(k + ": plug states differ");
  std::multiset<std::string> rawA, rawB;
  for (auto& r : a.rawAttrs()) rawA.insert(r.path + " " + r.text);
  for (auto& r : b.rawAttrs()) rawB.insert(r.path + " " + r.text);
  if (rawA != rawB) {
    std::string first;
    for (const auto& r : rawA)
      if (!rawB.count(r)) { first = "only on the first: " + r; break; }
    if (first.empty())
      for (const auto& r : rawB)
        if (!rawA.count(r)) { first = "only on the second: " + r; break; }
    if (first.size() > 200) first.resize(200);
    diffs.push_back(k + ": attributes kept as text differ, " + first);
  }
}

std::multiset<std::string> connectionSet(const mse::Scene& s) {
  std::multiset<std::string> out;
  for (const auto& c : s.connections().all())
    out.insert(key(c.src.node, s.world()) + "." + c.src.path.text() + " -> " + key(c.dst.node, s.world()) + "." +
               c.dst.path.text());
  return out;
}

}  // namespace

std::vector<std::string> compareScenes(const mse::Scene& a, const mse::Scene& b, size_t limit) {
  std::vector<std::string> diffs;
  std::map<std::string, const mse::Node*> na, nb;
  for (const mse::Node* n : a.nodes())
    if (n != a.world()) na.emplace(key(n, a.world()), n);
  for (const mse::Node* n : b.nodes())
    if (n != b.world()) nb.emplace(key(n, b.world()), n);
  for (const auto& [k, n] : na) {
    auto it = nb.find(k);
    if (it == nb.end()) { diffs.push_back("node " + k + " missing on the second scene"); continue; }
    if (n->parents().size() != it->second->parents().size()) diffs.push_back(k + ": instance count differs");
    compareNodes(*n, *it->second, k, diffs);
  }
  for (const auto& [k, n] : nb)
    if (!na.count(k)) diffs.push_back("node " + k + " missing on the first scene");
  auto ca = connectionSet(a), cb = connectionSet(b);
  if (ca != cb) {
    for (auto& c : ca) if (!cb.count(c)) { diffs.push_back("connection only on the first: " + c); break; }
    for (auto& c : cb) if (!ca.count(c)) { diffs.push_back("connection only on the second: " + c); break; }
    diffs.push_back("connections: " + std::to_string(ca.size()) + " vs " + std::to_string(cb.size()));
  }
  // The reference lines as read, and which references loaded.
  if (a.referenceLines.depthInfo != b.referenceLines.depthInfo) diffs.push_back("file -rdi lines differ");
  if (a.referenceLines.references != b.referenceLines.references) diffs.push_back("file -r lines differ");
  auto refs = [](const mse::Scene& s) {
    std::set<std::string> r;
    for (const auto& f : s.references)
      r.insert(f.referenceNode + (f.loaded ? " loaded " : " unloaded ") + std::to_string(f.nodes.size()));
    return r;
  };
  if (refs(a) != refs(b)) diffs.push_back("references load differently");
  if (diffs.size() > limit) diffs.resize(limit);
  return diffs;
}

}  // namespace skvtest
