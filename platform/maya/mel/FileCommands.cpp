// Commands of a scene file's header area and bookkeeping: requires, currentUnit,
// fileInfo, file (references), lockNode, dataStructure, applyMetadata.
#include "BuiltinCommands.h"
#include "FileState.h"
#include "PlugResolve.h"
#include "ReferenceLoad.h"

#include "engine/Scene.h"
#include "engine/UnitNames.h"

namespace mel {

namespace {

bool linearScale(std::string_view u, double& cm) {
  cm = mse::cmPerLinearUnit(u);
  return cm > 0;
}

bool angleScale(std::string_view u, double& rad) {
  rad = mse::radiansPerAngularUnit(u);
  return rad > 0;
}

bool cmdRequires(const Invocation& inv, Context& ctx) {
  if (inv.positional.empty()) return true;
  mse::Requirement r;
  r.name = std::string(inv.positional[0]->str());
  if (inv.positional.size() > 1) r.version = std::string(inv.positional[1]->str());
  for (const FlagUse& f : inv.flags) {
    if (!f.count) continue;
    if (f.name == "nt") r.nodeTypes.emplace_back(f.values[0].str());
    if (f.name == "dt") r.dataTypes.emplace_back(f.values[0].str());
  }
  for (auto& existing : ctx.scene.requirements)
    if (existing.name == r.name) { existing = std::move(r); return true; }
  ctx.scene.requirements.push_back(std::move(r));
  return true;
}

bool cmdCurrentUnit(const Invocation& inv, Context& ctx) {
  if (std::string_view l = inv.flagStr("l"); !l.empty()) {
    double s;
    if (!linearScale(l, s)) { ctx.warn("currentUnit: unknown linear unit '" + std::string(l) + "'"); return false; }
    ctx.scene.linearUnit = std::string(l);
    if (ctx.file) ctx.file->linearToCm = s;
  }
  if (std::string_view a = inv.flagStr("a"); !a.empty()) {
    double s;
    if (!angleScale(a, s)) { ctx.warn("currentUnit: unknown angular unit '" + std::string(a) + "'"); return false; }
    ctx.scene.angularUnit = std::string(a);
    if (ctx.file) ctx.file->angleToRadians = s;
  }
  if (std::string_view t = inv.flagStr("t"); !t.empty()) ctx.scene.timeUnit = std::string(t);
  return true;
}

bool cmdFileInfo(const Invocation& inv, Context& ctx) {
  if (inv.positional.size() < 2) return true;
  std::string key(inv.positional[0]->str()), value(inv.positional[1]->str());
  for (auto& kv : ctx.scene.fileInfo)
    if (kv.first == key) { kv.second = std::move(value); return true; }
  ctx.scene.fileInfo.emplace_back(std::move(key), std::move(value));
  return true;
}

bool cmdFile(const Invocation& inv, Context& ctx) { return runFileReferenceCommand(inv, ctx); }

bool cmdLockNode(const Invocation& inv, Context& ctx) {
  bool lock = true;
  if (const FlagUse* f = inv.flag("l"); f && f->count) f->values[0].asBool(lock);
  std::vector<mse::Node*> nodes;
  for (const Arg* a : inv.positional)
    if (mse::Node* n = resolveNode(ctx, a->str())) nodes.push_back(n);
  if (inv.positional.empty() && ctx.scene.currentNode) nodes.push_back(ctx.scene.currentNode);
  for (mse::Node* n : nodes) n->flags = lock ? (n->flags | mse::kNodeLocked) : (n->flags & ~uint32_t(mse::kNodeLocked));
  return true;
}

bool cmdMetadata(const Invocation& inv, Context& ctx) {
  ctx.warnOnce("cmd:" + std::string(inv.command), std::string(inv.command) + ": metadata not kept");
  return true;
}

}  // namespace

void registerFileCommands(CommandRegistry& r) {
  r.registerCommand("requires", {{"nt", "nodeType", 1}, {"dt", "dataType", 1}}, cmdRequires);
  r.registerCommand("currentUnit", {{"l", "linear", 1}, {"a", "angle", 1}, {"t", "time", 1}, {"ua", "updateAnimation", 1}},
                    cmdCurrentUnit);
  r.registerCommand("fileInfo", {}, cmdFileInfo);
  r.registerCommand("file", {{"r", "reference", 0}, {"rdi", "referenceDepthInfo", 1}, {"ns", "namespace", 1},
                             {"rfn", "referenceNode", 1}, {"op", "options", 1}, {"typ", "type", 1},
                             {"dr", "deferReference", 1}, {"rpr", "renamingPrefix", 1}, {"shd", "sharedNodes", 1},
                             {"gl", "groupLocator", 0}, {"mnc", "mergeNamespacesOnClash", 1}, {"lck", "lockReference", 1},
                             {"dns", "defaultNamespace", 0}, {"iv", "ignoreVersion", 0},
                             {"pm", "proxyManager", 1}, {"pt", "proxyTag", 1}},
                    cmdFile);
  r.registerCommand("lockNode", {{"l", "lock", 1}, {"lu", "lockUnpublished", 1}, {"ic", "ignoreComponents", 0}},
                    cmdLockNode);
  r.registerCommand("dataStructure", {{"fmt", "format", 1}, {"as", "asString", 1}, {"asFile", "asFile", 1}},
                    cmdMetadata);
  r.registerCommand("applyMetadata", {{"fmt", "format", 1}, {"v", "value", 1}, {"sc", "scene", 0}}, cmdMetadata);
}

}  // namespace mel
