// Compute functions of the component plumbing: groupParts, deleteComponent,
// polySeparate, polyUnite, transformGeometry, polyTriangulate, polyMergeVert.
#include "eval/Evaluator.h"
#include "eval/Inputs.h"
#include "eval/NurbsHistory.h"
#include "eval/TopologyEdits.h"

#include <algorithm>
#include <unordered_map>

namespace mse::eval {
namespace {

PlugPath path1(Node& n, const char* name) { return plugPath(n, {{name, -1}}); }

void reportRange(EvalContext& ctx, Node& n, size_t bad) {
  if (bad)
    warnOnce(ctx.scene(), "range:" + n.name(),
             n.name() + ": " + std::to_string(bad) + " components name faces, edges or vertices the mesh does not have; they are ignored.");
}

// groupParts: the input components join object group `gi` of the input mesh, the
// removed components leave it.
bool groupParts(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, path1(n, "ig"));
  if (!in) return false;
  auto add = inComponents(ctx, n, "ic");
  auto remove = inComponents(ctx, n, "irc");
  auto hasFaces = [](const ComponentListData* l) {
    if (l)
      for (const ComponentRange& r : l->ranges)
        if (r.type == ComponentType::Face) return true;
    return false;
  };
  if (!hasFaces(add.get()) && !hasFaces(remove.get())) {
    out = meshValue(in);
    return true;
  }
  const int32_t id = int32_t(inInt(ctx, n, "gi", 0));
  const size_t nf = in->faceCount();
  size_t bad = 0, badRemoved = 0;
  std::vector<uint8_t> member = componentMask(add.get(), ComponentType::Face, nf, &bad);
  const std::vector<uint8_t> removed = componentMask(remove.get(), ComponentType::Face, nf, &badRemoved);
  reportRange(ctx, n, bad + badRemoved);
  MeshData m = *in;
  auto it = std::find_if(m.objectGroups.begin(), m.objectGroups.end(), [&](auto& x) { return x.id == id; });
  if (it != m.objectGroups.end())
    for (int32_t f : it->faces)
      if (f >= 0 && size_t(f) < nf) member[size_t(f)] = 1;
  MeshData::ObjectGroup g;
  g.id = id;
  for (size_t f = 0; f < nf; ++f)
    if (member[f] && !removed[f]) g.faces.push_back(int32_t(f));
  if (it != m.objectGroups.end()) *it = std::move(g);
  else m.objectGroups.push_back(std::move(g));
  out = meshValue(std::move(m));
  return true;
}

bool deleteComponent(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, path1(n, "ig"));
  if (!in) return false;
  auto comps = inComponents(ctx, n, "dc");
  size_t bad = 0;
  out = meshValue(deleteComponents(*in, comps.get(), bad));
  reportRange(ctx, n, bad);
  return true;
}

// The shells of one input, kept per node so that N outputs cost one separation.
struct Separation {
  std::weak_ptr<const Node> node;
  std::weak_ptr<const MeshData> input;
  std::vector<std::shared_ptr<MeshData>> shells;
};
std::unordered_map<const Node*, Separation>& separations() {
  static std::unordered_map<const Node*, Separation> s;
  return s;
}

bool polySeparate(EvalContext& ctx, Node& n, const PlugPath& plug, Value& out) {
  auto in = inMesh(ctx, n, path1(n, "ip"));
  if (!in) return false;
  auto& cache = separations();
  for (auto it = cache.begin(); it != cache.end();) it = it->second.node.expired() ? cache.erase(it) : std::next(it);
  Separation& s = cache[&n];
  auto self = s.node.lock();
  if (self.get() != &n || s.input.lock() != in) {
    s.node = n.weak_from_this();
    s.input = in;
    s.shells = separateShells(*in);
  }
  const int32_t index = plug.index();
  if (index < 0 || size_t(index) >= s.shells.size()) {
    if (index >= 0)
      warnOnce(ctx.scene(), "shell:" + n.name(),
               n.name() + ": output " + std::to_string(index) + " has no shell (the mesh has " +
                   std::to_string(s.shells.size()) + ").");
    return false;
  }
  out = meshValue(std::shared_ptr<const MeshData>(s.shells[size_t(index)]));
  return true;
}

bool polyUnite(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  PlugPath ip = path1(n, "ip"), im = path1(n, "im");
  if (ip.empty() || im.empty()) return false;
  std::vector<std::pair<std::shared_ptr<const MeshData>, Mat4>> parts;
  for (int32_t i : usedIndices(ctx.scene(), n, ip)) {
    const PlugPath in = ip.withIndex(i);
    auto m = inMesh(ctx, n, in);
    if (!m) {
      // A connected input that cannot be evaluated fails the whole result.
      if (ctx.scene().connections().sourceOf(PlugRef{&n, in})) return false;
      continue;
    }
    parts.emplace_back(m, inMatrix(ctx, n, im.withIndex(i)));
  }
  out = meshValue(uniteMeshes(parts));
  return true;
}

bool transformGeometry(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  const Value input = ctx.input(n, path1(n, "ig"));
  auto in = meshOf(input);
  if (!in) {
    if (!inBool(ctx, n, "itf", false)) return transformSurface(ctx, n, input, inMatrix(ctx, n, "txf"), out);
    bool ok = true;
    const Mat4 inv = inMatrix(ctx, n, "txf").inverse(&ok);
    return ok && transformSurface(ctx, n, input, inv, out);
  }
  out = meshValue(transformMesh(*in, inMatrix(ctx, n, "txf"), inBool(ctx, n, "itf", false)));
  return true;
}

bool polyTriangulate(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, path1(n, "ip"));
  if (!in) return false;
  auto comps = inComponents(ctx, n, "ics");
  std::vector<uint8_t> mask;
  if (comps) {
    size_t bad = 0;
    mask = componentMask(comps.get(), ComponentType::Face, in->faceCount(), &bad);
    reportRange(ctx, n, bad);
  }
  out = meshValue(triangulate(*in, mask));
  return true;
}

bool polyMergeVert(EvalContext& ctx, Node& n, const PlugPath&, Value& out) {
  auto in = inMesh(ctx, n, path1(n, "ip"));
  if (!in) return false;
  auto comps = inComponents(ctx, n, "ics");
  std::vector<uint8_t> mask;
  if (comps) {
    size_t bad = 0;
    mask = componentMask(comps.get(), ComponentType::Vertex, in->points.size(), &bad);
    reportRange(ctx, n, bad);
  }
  std::vector<int32_t> targets;
  if (auto mtc = inComponents(ctx, n, "mtc")) {
    size_t bad = 0;
    const std::vector<uint8_t> t = componentMask(mtc.get(), ComponentType::Vertex, in->points.size(), &bad);
    for (size_t v = 0; v < t.size(); ++v)
      if (t[v]) targets.push_back(int32_t(v));
  }
  bool haveMatrix = false;
  const Mat4 world = inMatrix(ctx, n, "ix", &haveMatrix);
  const bool worldSpace = inBool(ctx, n, "ws", true) && haveMatrix;
  out = meshValue(mergeVertices(*in, mask, inDouble(ctx, n, "d", 0.01), targets, inBool(ctx, n, "am", false),
                                worldSpace ? &world : nullptr));
  return true;
}

const bool kRegistered = [] {
  registerCompute("groupParts", groupParts);
  registerCompute("deleteComponent", deleteComponent);
  registerCompute("polySeparate", polySeparate);
  registerCompute("polyUnite", polyUnite);
  registerCompute("transformGeometry", transformGeometry);
  registerCompute("polyTriangulate", polyTriangulate);
  registerCompute("polyMergeVert", polyMergeVert);
  return true;
}();

}  // namespace
}  // namespace mse::eval
