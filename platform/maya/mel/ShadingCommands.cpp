// Commands the writer uses to build shading networks: shadingNode, sets,
// defaultNavigation, polyOptions.
#include "BuiltinCommands.h"
#include "PlugResolve.h"

#include "api/NodeNameRules.h"

#include "engine/AttrPathParse.h"
#include "engine/NodeType.h"
#include "engine/Scene.h"

namespace mel {

namespace {

bool plugOf(mse::Node* n, std::string_view attr, mse::PlugRef& out) {
  if (!n) return false;
  mse::ParsedAttrPath p;
  if (!mse::parseAttrPath(*n, attr, p, nullptr)) return false;
  out = {n, p.path};
  return true;
}

// node.src -> list.dst[next free]
bool connectNext(Context& ctx, mse::Node* from, std::string_view srcAttr, std::string_view listName,
                 std::string_view dstAttr) {
  mse::PlugRef s, d;
  if (!plugOf(from, srcAttr, s) || !plugOf(ctx.scene.findNode(listName), dstAttr, d)) return false;
  d.path = d.path.withIndex(ctx.scene.nextAvailableIndex(d));
  return ctx.scene.connect(s, d, false, nullptr);
}

bool cmdShadingNode(const Invocation& inv, Context& ctx) {
  if (inv.positional.empty()) { ctx.error("shadingNode: no node type"); return false; }
  std::string typeName(inv.positional[0]->str());
  const mse::NodeType* type = mse::TypeRegistry::instance().find(typeName);
  if (!type || type->abstract || type->isDag()) {
    ctx.error("shadingNode: unknown shading node type '" + typeName + "'");
    return false;
  }
  // Like Maya, characters a node name cannot hold become underscores, so the name
  // returned can stand bare in a later command.
  mse::Node* n = ctx.scene.createNode(type, legalNodeName(inv.flagStr("n")));
  if (!n) { ctx.error("shadingNode: cannot create a " + typeName); return false; }
  if (inv.has("as")) connectNext(ctx, n, "msg", "defaultShaderList1", "s");
  else if (inv.has("at")) connectNext(ctx, n, "msg", "defaultTextureList1", "tx");
  else if (inv.has("au")) connectNext(ctx, n, "msg", "defaultRenderUtilityList1", "u");
  ctx.setResult(n->name());
  return true;
}

bool cmdSets(const Invocation& inv, Context& ctx) {
  bool renderable = false;
  if (const FlagUse* f = inv.flag("r"); f && f->count) f->values[0].asBool(renderable);
  if (!inv.has("em") && !inv.positional.empty()) {
    ctx.warnOnce("sets:members", "sets: only empty sets are created");
  }
  mse::Node* n = ctx.scene.createNode(renderable ? "shadingEngine" : "objectSet", legalNodeName(inv.flagStr("n")));
  if (!n) { ctx.error("sets: cannot create the set"); return false; }
  if (renderable) {
    mse::PlugRef p;
    if (plugOf(n, "ro", p)) n->setValue(p.path, mse::Value(true));
    if (plugOf(n, "ihi", p)) n->setValue(p.path, mse::Value(int64_t(0)));
    connectNext(ctx, n, "pa", "renderPartition", "st");
    // A shading group comes with the materialInfo that names its material.
    mse::PlugRef msg, sg;
    mse::Node* info = ctx.scene.createNode("materialInfo", "materialInfo1");
    if (info && plugOf(n, "msg", msg) && plugOf(info, "sg", sg)) ctx.scene.connect(msg, sg, false, nullptr);
  }
  ctx.setResult(n->name());
  return true;
}

// The set's materialInfo names the shader that now feeds the set.
void linkMaterialInfo(Context& ctx, mse::Node* shader, mse::Node* set) {
  mse::PlugRef msg, m;
  if (!plugOf(set, "msg", msg) || !plugOf(shader, "msg", m)) return;
  for (const mse::PlugRef& d : ctx.scene.connections().destinationsOf(msg)) {
    if (!d.node->type()->isA("materialInfo")) continue;
    mse::PlugRef material;
    if (plugOf(d.node, "m", material)) ctx.scene.connect(m, material, true, nullptr);
    return;
  }
}

bool cmdDefaultNavigation(const Invocation& inv, Context& ctx) {
  mse::Node* src = resolveNode(ctx, inv.flagStr("s"));
  mse::Node* dst = resolveNode(ctx, inv.flagStr("d"));
  if (!src || !dst) { ctx.error("defaultNavigation: source or destination not found"); return false; }
  mse::PlugRef s, d;
  const bool toSet = dst->type()->isA("shadingEngine");
  if (!plugOf(src, "outColor", s) || !plugOf(dst, toSet ? "surfaceShader" : "color", d)) {
    ctx.error("defaultNavigation: no default connection from '" + src->name() + "' to '" + dst->name() + "'");
    return false;
  }
  std::string why;
  if (!ctx.scene.connect(s, d, true, &why)) { ctx.error("defaultNavigation: " + why); return false; }
  if (toSet) linkMaterialInfo(ctx, src, dst);
  return true;
}

bool cmdPolyOptions(const Invocation& inv, Context& ctx) {
  std::vector<mse::Node*> targets;
  for (const Arg* a : inv.positional)
    if (mse::Node* n = resolveNode(ctx, a->str())) targets.push_back(n);
  if (inv.positional.empty()) targets = ctx.scene.selection;
  bool any = false;
  for (mse::Node* n : targets) {
    if (n->type()->isTransform())
      for (mse::Node* c : n->children())
        if (c->type()->isA("mesh")) { n = c; break; }
    if (!n->type()->isA("mesh")) continue;
    any = true;
    mse::PlugRef p;
    if (const FlagUse* f = inv.flag("cs"); f && f->count) {
      bool on = true;
      f->values[0].asBool(on);
      if (plugOf(n, "dcol", p)) n->setValue(p.path, mse::Value(on));
    }
    if (std::string_view cm = inv.flagStr("cm"); !cm.empty() && plugOf(n, "dcc", p)) {
      std::string channel = cm == "diffuse" ? "Diffuse" : cm == "ambient" ? "Ambient"
                          : cm == "ambientDiffuse" ? "Ambient+Diffuse" : cm == "emission" ? "Emission"
                          : cm == "specular" ? "Specular" : cm == "none" ? "None" : std::string(cm);
      n->setValue(p.path, mse::Value(channel));
    }
    if (std::string_view mb = inv.flagStr("mb"); !mb.empty() && plugOf(n, "materialBlend", p)) {
      static const char* kBlend[] = {"overwrite", "add", "subtract", "multiply", "divide", "average", "modulate2x"};
      for (int i = 0; i < 7; ++i)
        if (mb == kBlend[i]) n->setValue(p.path, mse::Value(int64_t(i)));
    }
  }
  if (!any) { ctx.error("polyOptions: no mesh given"); return false; }
  return true;
}

}  // namespace

void registerShadingCommands(CommandRegistry& r) {
  r.registerCommand("shadingNode", {{"as", "asShader", 0}, {"at", "asTexture", 0}, {"au", "asUtility", 0},
                                    {"al", "asLight", 0}, {"ap", "asPostProcess", 0}, {"ar", "asRendering", 0},
                                    {"n", "name", 1}, {"ss", "skipSelect", 0}, {"s", "shared", 0}},
                    cmdShadingNode);
  r.registerCommand("sets", {{"r", "renderable", 1}, {"nss", "noSurfaceShader", 1}, {"em", "empty", 0},
                             {"n", "name", 1}, {"e", "edit", 0}, {"fe", "forceElement", 1}},
                    cmdSets);
  r.registerCommand("defaultNavigation", {{"ce", "connectToExisting", 0}, {"s", "source", 1}, {"d", "destination", 1},
                                          {"f", "force", 1}},
                    cmdDefaultNavigation);
  r.registerCommand("polyOptions", {{"cm", "colorMaterialChannel", 1}, {"mb", "materialBlend", 1},
                                    {"cs", "colorShadedDisplay", 1}, {"r", "relative", 0}, {"gl", "global", 0}},
                    cmdPolyOptions);
}

}  // namespace mel
