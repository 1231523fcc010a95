// Connections: connectAttr (-na, -f), disconnectAttr, relationship (light links).
#include "BuiltinCommands.h"
#include "PlugResolve.h"

#include "engine/Scene.h"

namespace mel {

namespace {

bool resolveEnd(Context& ctx, std::string_view text, ResolvedPlug& p, bool wantArray = false) {
  std::string why;
  if (!resolvePlugForConnection(ctx, text, p, &why, wantArray)) {
    // Nodes of unloaded references are missing by design: one warning per node.
    std::string_view np, ap;
    mse::splitPlugName(text, np, ap);
    ctx.warnOnce("plug:" + std::string(np), "connectAttr: " + why);
    return false;
  }
  applyInstanceIndex(p);
  return true;
}

bool cmdConnectAttr(const Invocation& inv, Context& ctx) {
  if (inv.positional.size() < 2) { ctx.warn("connectAttr: needs two plugs"); return false; }
  ResolvedPlug src, dst;
  if (!resolveEnd(ctx, inv.positional[0]->str(), src) || !resolveEnd(ctx, inv.positional[1]->str(), dst, inv.has("na")))
    return false;
  mse::PlugRef s{src.node, src.attr.path}, d{dst.node, dst.attr.path};
  if (inv.has("na")) {
    if (!d.path.isArray()) {
      ctx.warn("connectAttr -na: '" + std::string(inv.positional[1]->str()) + "' is not an array");
      return false;
    }
    int32_t i = ctx.scene.nextAvailableIndex(d);
    d.path = d.path.withIndex(i);
  }
  std::string why;
  if (!ctx.scene.connect(s, d, inv.has("f"), &why)) {
    ctx.warn("connectAttr: cannot connect '" + std::string(inv.positional[0]->str()) + "' to '" +
             std::string(inv.positional[1]->str()) + "'" + (why.empty() ? "" : ": " + why));
    return false;
  }
  return true;
}

bool cmdDisconnectAttr(const Invocation& inv, Context& ctx) {
  if (inv.positional.size() < 2) { ctx.warn("disconnectAttr: needs two plugs"); return false; }
  ResolvedPlug src, dst;
  if (!resolveEnd(ctx, inv.positional[0]->str(), src) || !resolveEnd(ctx, inv.positional[1]->str(), dst)) return false;
  if (!ctx.scene.connections().disconnect({src.node, src.attr.path}, {dst.node, dst.attr.path})) {
    ctx.warn("disconnectAttr: the plugs are not connected");
    return false;
  }
  ctx.scene.changed();
  return true;
}

// relationship "link"|"shadowLink" linker object light: the light linker's element pair,
// as older files write them with connectAttr.
bool cmdRelationship(const Invocation& inv, Context& ctx) {
  if (inv.positional.size() < 4) return true;
  std::string_view kind = inv.positional[0]->str();
  const bool shadow = kind == "shadowLink";
  if (kind != "link" && !shadow) {
    ctx.warnOnce("rel:" + std::string(kind), "relationship: '" + std::string(kind) + "' not kept");
    return true;
  }
  std::string linker(inv.positional[1]->str());
  if (!linker.empty() && linker.front() == ':') linker.erase(0, 1);
  ResolvedPlug arr, obj, light;
  std::string why;
  if (!resolvePlug(ctx, linker + (shadow ? ".slnk" : ".lnk"), arr, &why) ||
      !resolveEnd(ctx, inv.positional[2]->str(), obj) || !resolveEnd(ctx, inv.positional[3]->str(), light)) {
    if (arr.node == nullptr || !why.empty()) ctx.warnOnce("rel:linker", "relationship: " + why);
    return false;
  }
  mse::PlugRef a{arr.node, arr.attr.path};
  // Next element with neither end connected.
  int32_t i = ctx.scene.nextAvailableIndex(a);
  const mse::AttrDef* def = arr.attr.path.attr();
  const mse::AttrDef* objAttr = def->findChild(shadow ? "solk" : "olnk");
  const mse::AttrDef* lightAttr = def->findChild(shadow ? "sllk" : "llnk");
  if (!objAttr || !lightAttr) { ctx.warnOnce("rel:attrs", "relationship: light linker lacks link attributes"); return false; }
  mse::PlugPath el = arr.attr.path.withIndex(i);
  ctx.scene.connect({light.node, light.attr.path}, {arr.node, el.child(lightAttr)}, false, nullptr);
  ctx.scene.connect({obj.node, obj.attr.path}, {arr.node, el.child(objAttr)}, false, nullptr);
  return true;
}

}  // namespace

void registerConnectCommands(CommandRegistry& r) {
  r.registerCommand("connectAttr", {{"na", "nextAvailable", 0}, {"f", "force", 0}, {"l", "lock", 1},
                                    {"rd", "referenceDest", 1}},
                    cmdConnectAttr);
  r.registerCommand("disconnectAttr", {{"na", "nextAvailable", 0}}, cmdDisconnectAttr);
  r.registerCommand("relationship", {{"b", "break", 0}}, cmdRelationship);
}

}  // namespace mel
