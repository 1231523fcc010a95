// The MEL commands nurbsToPoly and subdToPoly: a surface becomes a new polygon mesh
// under a new top-level transform, with the surface's world matrix baked into the
// points so that the mesh read in world space sits where the surface is.
#include "geom/NurbsTessellate.h"
#include "geom/SubdBaseMesh.h"

#include "engine/Evaluate.h"
#include "engine/MeshBuild.h"
#include "engine/Node.h"
#include "engine/NurbsData.h"
#include "engine/Scene.h"
#include "engine/TransformMath.h"
#include "mel/Command.h"

#include <algorithm>

namespace mse::geom {
namespace {

PlugPath top(const Node& n, const char* name, int32_t index = -1) {
  PlugPath p;
  if (const AttrDef* a = n.findAttr(name)) p.push(a, a->array ? index : -1);
  return p;
}

// The shape a command argument (or the selection) names, with its DAG chain from the
// root: a transform stands for its first shape of the wanted type.
bool targetShape(mel::Context& ctx, const mel::Invocation& inv, const char* typeName, std::vector<Node*>& chain,
                 std::string& label) {
  Scene& scene = ctx.scene;
  chain.clear();
  if (!inv.positional.empty()) {
    label = std::string(inv.positional.front()->str());
    if (!scene.resolveDagPath(label, chain)) {
      if (Node* n = scene.findNode(label)) {
        for (Node* c = n; c && c != scene.world() && chain.size() < 10000; c = c->parents().empty() ? nullptr : c->parents()[0])
          chain.insert(chain.begin(), c);
      }
    }
  } else if (!scene.selection.empty()) {
    Node* n = scene.selection.front();
    label = n->name();
    for (Node* c = n; c && c != scene.world() && chain.size() < 10000; c = c->parents().empty() ? nullptr : c->parents()[0])
      chain.insert(chain.begin(), c);
  }
  if (chain.empty()) {
    ctx.error(std::string(inv.command) + ": no " + typeName + " given or selected" +
              (label.empty() ? std::string() : " ('" + label + "' not found)"));
    return false;
  }
  Node* leaf = chain.back();
  if (!leaf->type()->isA(typeName)) {
    Node* shape = nullptr;
    for (Node* c : leaf->children())
      if (c->type()->isA(typeName) && !shape) shape = c;
    if (!shape) {
      ctx.error(std::string(inv.command) + ": " + label + " is not a " + typeName);
      return false;
    }
    chain.push_back(shape);
  }
  return true;
}

// A typed data value of the shape: its history input when connected, else the cache.
template <class T>
std::shared_ptr<const T> surfaceData(Scene& scene, Node& shape, DataKind kind, bool& fromHistory) {
  const PlugPath cr = top(shape, "cr"), cc = top(shape, "cc");
  fromHistory = !cr.empty() && scene.connections().sourceOf(PlugRef{&shape, cr});
  const PlugPath& p = fromHistory ? cr : cc;
  if (p.empty()) return nullptr;
  Value v = evaluate(scene, shape, p);
  if (const DataPtr* d = std::get_if<DataPtr>(&v)) return dataAs<T>(*d, kind);
  return nullptr;
}

// The new transform and mesh at the top of the DAG; the mesh holds world-space points.
Node* createResult(mel::Context& ctx, const char* base, MeshData& mesh, const Mat4& world, Node*& shapeOut) {
  Scene& scene = ctx.scene;
  for (Float3& p : mesh.points) {
    double x = p.x, y = p.y, z = p.z;
    world.transformPoint(x, y, z);
    p = Float3{float(x), float(y), float(z)};
  }
  Node* xf = scene.createNode("transform", std::string(base) + "1");
  if (!xf) return nullptr;
  std::string shapeName = std::string(base) + "Shape";
  const std::string& xn = xf->name();
  size_t digits = xn.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(xn[digits - 1]))) --digits;
  shapeName += xn.substr(digits);
  shapeOut = scene.createNode("mesh", shapeName, xf);
  if (!shapeOut) return nullptr;
  storeMeshInAttributes(*shapeOut, mesh);
  return xf;
}

// Puts the new mesh into every shading group the source instance is a member of.
void copyShading(Scene& scene, const std::vector<Node*>& chain, Node* mesh) {
  Node* src = chain.back();
  int instance = 0;
  if (chain.size() >= 2) {
    const auto& ps = src->parents();
    auto it = std::find(ps.begin(), ps.end(), chain[chain.size() - 2]);
    if (it != ps.end()) instance = int(it - ps.begin());
  }
  const PlugPath srcIog = top(*src, "iog", instance), dstIog = top(*mesh, "iog", 0);
  if (srcIog.empty() || dstIog.empty()) return;
  std::vector<PlugRef> targets;
  for (const Connection& c : scene.connections().connectionsOf(src))
    if (c.src.node == src && c.src.path == srcIog && c.dst.node && c.dst.node->type()->isA("shadingEngine"))
      targets.push_back(c.dst);
  for (const PlugRef& dst : targets) {
    PlugRef array{dst.node, dst.path.parentPath()};
    if (!array.path.isArray()) continue;
    PlugRef slot{dst.node, array.path.withIndex(scene.nextAvailableIndex(array))};
    std::string why;
    scene.connect(PlugRef{mesh, dstIog}, slot, false, &why);
  }
}

int64_t intFlag(const mel::Invocation& inv, const char* name, int64_t fallback) {
  const mel::FlagUse* f = inv.flag(name);
  int64_t v;
  return f && f->value() && f->value()->asInt(v) ? v : fallback;
}

bool fromFile(mel::Context& ctx, const mel::Invocation& inv) {
  if (!ctx.file) return false;
  ctx.warnOnce(std::string(inv.command), std::string(inv.command) + " is not a scene description command; not run from a file");
  return true;
}

bool cmdNurbsToPoly(const mel::Invocation& inv, mel::Context& ctx) {
  if (fromFile(ctx, inv)) return false;
  std::vector<Node*> chain;
  std::string label;
  if (!targetShape(ctx, inv, "nurbsSurface", chain, label)) return false;
  Node* surface = chain.back();
  bool history = false;
  auto data = surfaceData<NurbsSurfaceData>(ctx.scene, *surface, DataKind::NurbsSurface, history);
  if (!data) {
    ctx.error("nurbsToPoly: " + surface->name() +
              (history ? ": its construction history cannot be evaluated" : ": holds no surface data"));
    return false;
  }
  TessellateOptions o;
  o.uType = int(intFlag(inv, "ut", 1)), o.vType = int(intFlag(inv, "vt", 1));
  o.uNumber = int(std::clamp<int64_t>(intFlag(inv, "un", 3), 1, 4096));
  o.vNumber = int(std::clamp<int64_t>(intFlag(inv, "vn", 3), 1, 4096));
  o.triangles = intFlag(inv, "pt", 1) == 0;
  MeshData mesh;
  std::string why;
  if (!tessellateNurbs(*data, o, mesh, why)) {
    ctx.error("nurbsToPoly: " + surface->name() + ": " + why);
    return false;
  }
  Node* shape = nullptr;
  Node* xf = createResult(ctx, "nurbsToPoly", mesh, worldMatrix(chain), shape);
  if (!xf) {
    ctx.error("nurbsToPoly: could not create the result of " + surface->name());
    return false;
  }
  if (intFlag(inv, "uss", 0) != 0) copyShading(ctx.scene, chain, shape);
  ctx.scene.selection = {xf};
  ctx.setResult(std::vector<std::string>{xf->name()});
  return true;
}

bool cmdSubdToPoly(const mel::Invocation& inv, mel::Context& ctx) {
  if (fromFile(ctx, inv)) return false;
  std::vector<Node*> chain;
  std::string label;
  if (!targetShape(ctx, inv, "subdiv", chain, label)) return false;
  Node* subd = chain.back();
  bool history = false;
  auto data = surfaceData<SubdData>(ctx.scene, *subd, DataKind::Subd, history);
  if (!data) {
    ctx.error("subdToPoly: " + subd->name() +
              (history ? ": its construction history cannot be evaluated" : ": holds no base mesh"));
    return false;
  }
  if (intFlag(inv, "d", 0) != 0)
    ctx.warn("subdToPoly: " + subd->name() + ": only depth 0 (the base mesh) is available");
  MeshData mesh;
  size_t dropped = 0;
  std::string why;
  if (!subdBaseMesh(*data, mesh, dropped, why)) {
    ctx.error("subdToPoly: " + subd->name() + ": " + why);
    return false;
  }
  if (dropped) ctx.warn("subdToPoly: " + subd->name() + ": " + std::to_string(dropped) + " unusable faces left out");
  Node* shape = nullptr;
  const bool applyMatrix = intFlag(inv, "amr", 1) != 0;
  Node* xf = createResult(ctx, "polySurface", mesh, applyMatrix ? worldMatrix(chain) : Mat4{}, shape);
  if (!xf) {
    ctx.error("subdToPoly: could not create the result of " + subd->name());
    return false;
  }
  copyShading(ctx.scene, chain, shape);
  ctx.scene.selection = {xf};
  ctx.setResult(std::vector<std::string>{xf->name()});
  return true;
}

const bool kRegistered = [] {
  auto& r = mel::CommandRegistry::instance();
  r.registerCommand("nurbsToPoly",
                    {{"f", "format", 1}, {"pt", "polygonType", 1}, {"pc", "polygonCount", 1},
                     {"chr", "chordHeightRatio", 1}, {"ft", "fractionalTolerance", 1}, {"mel", "minEdgeLength", 1},
                     {"d", "delta", 1}, {"ut", "uType", 1}, {"un", "uNumber", 1}, {"vt", "vType", 1},
                     {"vn", "vNumber", 1}, {"uch", "useChordHeight", 1}, {"ucr", "useChordHeightRatio", 1},
                     {"cht", "chordHeight", 1}, {"es", "edgeSwap", 1}, {"ntr", "normalizeTrimmedUVRange", 1},
                     {"mrt", "matchRenderTessellation", 1}, {"mnd", "matchNormalDir", 1},
                     {"eta", "explicitTessellationAttributes", 1}, {"cvt", "curvatureTolerance", 1},
                     {"uss", "useSurfaceShader", 1}, {"ch", "constructionHistory", 1}, {"n", "name", 1}},
                    cmdNurbsToPoly);
  r.registerCommand("subdToPoly",
                    {{"ch", "constructionHistory", 1}, {"aut", "addUnderTransform", 1}, {"f", "format", 1},
                     {"d", "depth", 1}, {"sc", "sampleCount", 1}, {"mp", "maxPolys", 1},
                     {"epp", "extractPointPosition", 1}, {"suv", "shareUVs", 1}, {"un", "subdNormals", 1},
                     {"cut", "copyUVTopology", 1}, {"pvo", "preserveVertexOrdering", 1},
                     {"amr", "applyMatrixToResult", 1}, {"ov", "outv", 1}, {"l", "level", 1}, {"n", "name", 1}},
                    cmdSubdToPoly);
  return true;
}();

}  // namespace
}  // namespace mse::geom
