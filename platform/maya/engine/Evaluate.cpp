#include "Evaluate.h"

#include "AttrPathParse.h"
#include "MeshBuild.h"
#include "MeshData.h"
#include "Scene.h"
#include "TransformMath.h"
#include "TypedData.h"

#include <unordered_map>
#include <unordered_set>

namespace mse {

namespace {
std::unordered_map<std::string, ComputeFn>& computes() {
  static std::unordered_map<std::string, ComputeFn> m;
  return m;
}

struct Cache {
  const Scene* scene = nullptr;
  uint64_t stamp = ~0ull;
  std::unordered_map<PlugRef, Value, PlugRefHash> values;
  std::unordered_set<PlugRef, PlugRefHash> inProgress;
  int depth = 0;
};
Cache& cache() {
  static Cache c;
  return c;
}

// Built-in outputs of DAG nodes: matrices along the node's first path (per instance for
// the indexed ones).
bool dagOutput(Scene& scene, Node& node, const PlugPath& plug, Value& out) {
  const std::string& sn = plug.steps[0].attr->shortName;
  if (sn != "wm" && sn != "wim" && sn != "pm" && sn != "pim" && sn != "m" && sn != "im") return false;
  // Chain of the instance: walk up choosing parents by instance index at the leaf only.
  std::vector<Node*> chain;
  int instance = plug.steps[0].index < 0 ? 0 : plug.steps[0].index;
  Node* cur = &node;
  chain.push_back(cur);
  bool first = true;
  size_t guard = 0;
  while (!cur->parents().empty() && cur->parents()[0] != scene.world() && guard++ < 100000) {
    size_t pi = first && (size_t)instance < cur->parents().size() ? (size_t)instance : 0;
    first = false;
    cur = cur->parents()[pi];
    if (cur == scene.world()) break;
    chain.insert(chain.begin(), cur);
  }
  Mat4 m;
  if (sn == "m" || sn == "im") m = localMatrix(node);
  else if (sn == "wm" || sn == "wim") m = worldMatrix(chain);
  else {
    chain.pop_back();
    m = worldMatrix(chain);
  }
  if (sn == "wim" || sn == "pim" || sn == "im") m = m.inverse();
  auto d = std::make_shared<MatrixData>();
  d->m = m.m;
  out = DataPtr(d);
  return true;
}
}  // namespace

void registerCompute(std::string_view typeName, ComputeFn fn) { computes()[std::string(typeName)] = std::move(fn); }

const ComputeFn* findCompute(std::string_view typeName) {
  auto it = computes().find(std::string(typeName));
  return it == computes().end() ? nullptr : &it->second;
}

Value evaluate(Scene& scene, Node& node, const PlugPath& plug) {
  Cache& c = cache();
  if (c.scene != &scene || c.stamp != scene.changeCounter()) {
    if (c.depth == 0) {
      c.values.clear();
      c.scene = &scene;
      c.stamp = scene.changeCounter();
    }
  }
  PlugRef key{&node, plug};
  auto hit = c.values.find(key);
  if (hit != c.values.end()) return hit->second;
  if (c.inProgress.count(key) || c.depth > 200) return Value();  // cycle or runaway history
  c.inProgress.insert(key);
  ++c.depth;
  Value out;
  bool done = false;
  if (const PlugRef* src = scene.connections().sourceOf(key)) {
    if (src->node && src->node->alive()) out = evaluate(scene, *src->node, src->path);
    done = true;
  }
  if (!done && plug.attr() && plug.attr()->has(kAttrComputed)) {
    if (node.type()->isDag() && dagOutput(scene, node, plug, out)) {
      done = true;
    } else if (node.type()->isA("mesh") && (plug.steps[0].attr->shortName == "o" || plug.steps[0].attr->shortName == "w")) {
      auto m = meshGeometry(scene, node);
      out = DataPtr(std::const_pointer_cast<MeshData>(m));
      done = true;
    } else {
      for (const NodeType* t = node.type(); t && !done; t = t->parent)
        if (const ComputeFn* fn = findCompute(t->name)) {
          EvalContext ctx(scene);
          if (!(*fn)(ctx, node, plug, out)) out = Value();
          done = true;
        }
    }
  }
  if (!done) {
    // Unknown/history node types without a compute function: an output reads as nothing.
    const ComputeFn* fn = nullptr;
    for (const NodeType* t = node.type(); t && !fn; t = t->parent) fn = findCompute(t->name);
    if (fn && !node.hasStoredValue(plug)) {
      EvalContext ctx(scene);
      if (!(*fn)(ctx, node, plug, out)) out = node.getValue(plug);
    } else {
      out = node.getValue(plug);
    }
  }
  --c.depth;
  c.inProgress.erase(key);
  c.values.emplace(key, out);
  return out;
}

Value EvalContext::input(Node& node, const PlugPath& plug) { return evaluate(m_scene, node, plug); }

Value EvalContext::input(Node& node, std::string_view attrName) {
  ParsedAttrPath p;
  if (!parseAttrPath(node, attrName, p, nullptr)) return Value();
  return evaluate(m_scene, node, p.path);
}

std::shared_ptr<const MeshData> EvalContext::inputMesh(Node& node, std::string_view attrName) {
  Value v = input(node, attrName);
  if (auto p = std::get_if<DataPtr>(&v))
    if (*p && (*p)->kind == DataKind::Mesh) return std::static_pointer_cast<const MeshData>(*p);
  return nullptr;
}

std::shared_ptr<const MeshData> meshGeometry(Scene& scene, Node& shape) {
  std::shared_ptr<const MeshData> base;
  const AttrDef* inMesh = shape.findAttr("i");
  PlugRef in{&shape, {}};
  if (inMesh) in.path.push(inMesh);
  if (inMesh && scene.connections().sourceOf(in)) {
    Value v = evaluate(scene, shape, in.path);
    if (auto p = std::get_if<DataPtr>(&v))
      if (*p && (*p)->kind == DataKind::Mesh) base = std::static_pointer_cast<const MeshData>(*p);
    if (!base) base = std::make_shared<MeshData>();
  } else {
    if (!shape.meshCache || shape.meshCacheVersion != shape.version()) {
      shape.meshCache = buildMeshFromAttributes(shape, nullptr);
      shape.meshCacheVersion = shape.version();
    }
    base = shape.meshCache;
  }
  const AttrDef* pt = shape.findAttr("pt");
  if (pt) {
    PlugPath pp;
    pp.push(pt);
    const DenseArray* d = shape.denseArray(pp);
    if (d && d->size()) {
      auto m = std::make_shared<MeshData>(*base);
      applyTweaks(shape, m->points);
      return m;
    }
  }
  return base;
}

}  // namespace mse
