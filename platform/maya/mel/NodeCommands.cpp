// Node commands: createNode, rename, select, parent, addAttr (and setAttr's registration).
#include "BuiltinCommands.h"
#include "FileState.h"
#include "PlugResolve.h"
#include "SetAttrCommand.h"

#include "engine/NodeType.h"
#include "engine/Scene.h"

namespace mel {

namespace {

bool cmdCreateNode(const Invocation& inv, Context& ctx) {
  if (inv.positional.empty()) { ctx.warn("createNode: no node type"); return false; }
  std::string typeName(inv.positional[0]->str());
  std::string name(inv.flagStr("n"));
  std::string parentName(inv.flagStr("p"));
  mse::Scene& scene = ctx.scene;
  if (inv.has("s") && !name.empty()) {
    if (mse::Node* existing = scene.findNode(name); existing && existing->typeName() == typeName) {
      scene.currentNode = existing;
      ctx.setResult(existing->name());
      return true;
    }
  }
  mse::Node* parent = nullptr;
  if (!parentName.empty()) {
    parent = resolveNode(ctx, parentName);
    if (!parent) ctx.warn("createNode: parent '" + parentName + "' not found; '" + name + "' placed under the world");
  }
  auto& reg = mse::TypeRegistry::instance();
  const mse::NodeType* type = reg.find(typeName);
  if (!type) {
    type = reg.unknownType(typeName, !parentName.empty());
    ctx.warnOnce("type:" + typeName, "createNode: unknown node type '" + typeName + "'; kept as an unknown node");
  }
  if (parent && !type->isDag()) parent = nullptr;
  mse::Node* n = scene.createNode(type, name, parent);
  if (!n && parent) {
    n = scene.createNode(type, name, nullptr);
    if (n) ctx.warn("createNode: '" + name + "' cannot be a child of '" + parent->name() + "'; placed under the world");
  }
  if (!n) {
    scene.currentNode = nullptr;
    ctx.warn("createNode: cannot create '" + typeName + "' node '" + name + "'");
    return false;
  }
  if (inv.has("s")) n->flags |= mse::kNodeShared;
  scene.currentNode = n;
  ctx.setResult(n->name());
  return true;
}

bool cmdRename(const Invocation& inv, Context& ctx) {
  if (const FlagUse* u = inv.flag("uid")) {
    mse::Node* n = inv.positional.size() >= 1 && u->count == 0 ? resolveNode(ctx, inv.positional[0]->str())
                                                               : ctx.scene.currentNode;
    std::string_view text = u->count ? u->values[0].str()
                                     : (inv.positional.empty() ? std::string_view() : inv.positional.back()->str());
    if (!n || !n->setUuid(text)) { ctx.warn("rename: cannot set uuid '" + std::string(text) + "'"); return false; }
    return true;
  }
  mse::Node* n = nullptr;
  std::string_view newName;
  if (inv.positional.size() >= 2) {
    n = resolveNode(ctx, inv.positional[0]->str());
    newName = inv.positional[1]->str();
  } else if (inv.positional.size() == 1) {
    n = ctx.scene.selection.empty() ? ctx.scene.currentNode : ctx.scene.selection.front();
    newName = inv.positional[0]->str();
  }
  if (!n) { ctx.warn("rename: no such node"); return false; }
  std::string got = ctx.scene.rename(n, newName);
  if (got.empty()) { ctx.warn("rename: cannot rename to '" + std::string(newName) + "'"); return false; }
  ctx.setResult(got);
  return true;
}

bool cmdSelect(const Invocation& inv, Context& ctx) {
  mse::Scene& scene = ctx.scene;
  if (inv.has("cl")) scene.selection.clear();
  std::vector<mse::Node*> nodes;
  for (const Arg* a : inv.positional) {
    std::string_view name = a->str();
    // components and plugs select their node
    std::string_view np = name, ap;
    if (name.find('.') != std::string_view::npos) mse::splitPlugName(name, np, ap);
    mse::Node* n = resolveNode(ctx, np);
    if (!n) {
      ctx.warn("select: no object matches name '" + std::string(name) + "'");
      if (inv.has("ne")) scene.currentNode = nullptr;
      continue;
    }
    nodes.push_back(n);
  }
  if (inv.has("ne")) {
    if (!nodes.empty()) scene.currentNode = nodes.back();
    return true;
  }
  if (inv.has("d")) {
    for (mse::Node* n : nodes) std::erase(scene.selection, n);
    return true;
  }
  if (!inv.has("add") && !inv.has("tgl")) scene.selection.clear();
  for (mse::Node* n : nodes)
    if (std::find(scene.selection.begin(), scene.selection.end(), n) == scene.selection.end())
      scene.selection.push_back(n);
  return nodes.size() == inv.positional.size();
}

bool cmdParent(const Invocation& inv, Context& ctx) {
  mse::Scene& scene = ctx.scene;
  const bool toWorld = inv.has("w");
  if (inv.positional.size() < (toWorld ? 1u : 2u)) { ctx.warn("parent: not enough objects"); return false; }
  size_t nChildren = toWorld ? inv.positional.size() : inv.positional.size() - 1;
  mse::Node* parent = toWorld ? scene.world() : resolveNode(ctx, inv.positional.back()->str());
  if (!parent) { ctx.warn("parent: no node '" + std::string(inv.positional.back()->str()) + "'"); return false; }
  bool ok = true;
  for (size_t i = 0; i < nChildren; ++i) {
    mse::Node* child = resolveNode(ctx, inv.positional[i]->str());
    if (!child) { ctx.warn("parent: no node '" + std::string(inv.positional[i]->str()) + "'"); ok = false; continue; }
    bool done;
    if (inv.has("add")) {
      done = scene.addChild(parent, child, -1, true);
    } else {
      // plain reparent: from every current parent to the new one
      done = scene.addChild(parent, child, -1, false);
    }
    if (!done) { ctx.warn("parent: cannot parent '" + child->name() + "' under '" + parent->name() + "'"); ok = false; }
  }
  return ok;
}

// addAttr: dynamic attributes. Compound and tuple parents wait for their children (-p).
mse::DataKind attrTypeKind(std::string_view at, bool& color) {
  using K = mse::DataKind;
  color = false;
  struct E { const char* n; K k; };
  static const E t[] = {{"bool", K::Bool}, {"byte", K::Byte}, {"char", K::Char}, {"enum", K::Enum},
                        {"short", K::Short}, {"long", K::Long}, {"int", K::Long}, {"float", K::Float},
                        {"double", K::Double}, {"doubleLinear", K::DoubleLinear}, {"doubleAngle", K::DoubleAngle},
                        {"floatLinear", K::FloatLinear}, {"floatAngle", K::FloatAngle}, {"time", K::Time},
                        {"message", K::Message}, {"compound", K::Compound}, {"matrix", K::Matrix},
                        {"fltMatrix", K::Matrix}, {"double2", K::Double2}, {"double3", K::Double3},
                        {"double4", K::Double4}, {"float2", K::Float2}, {"float3", K::Float3},
                        {"long2", K::Long2}, {"long3", K::Long3}, {"short2", K::Short2}, {"short3", K::Short3},
                        {"reflectance", K::Float3}, {"spectrum", K::Float3}, {"generic", K::Generic}};
  for (const E& e : t)
    if (at == e.n) {
      color = at == "reflectance" || at == "spectrum";
      return e.k;
    }
  return K::Invalid;
}

void attachPending(Context& ctx, PendingCompound& pc);

bool cmdAddAttr(const Invocation& inv, Context& ctx) {
  mse::Node* node = ctx.scene.currentNode;
  for (const Arg* a : inv.positional)
    if (mse::Node* n = resolveNode(ctx, a->str())) node = n;
  if (!node) { ctx.warn("addAttr: no node"); return false; }
  std::string ln(inv.flagStr("ln")), sn(inv.flagStr("sn"));
  if (ln.empty()) ln = sn;
  if (sn.empty()) sn = ln;
  if (ln.empty()) { ctx.warn("addAttr: no attribute name"); return false; }
  auto def = std::make_shared<mse::AttrDef>();
  def->longName = ln;
  def->shortName = sn;
  bool color = false;
  if (std::string_view at = inv.flagStr("at"); !at.empty()) def->kind = attrTypeKind(at, color);
  else if (std::string_view dt = inv.flagStr("dt"); !dt.empty()) def->kind = mse::dataKindFromTypeName(dt);
  else def->kind = mse::DataKind::Double;
  if (def->kind == mse::DataKind::Invalid) {
    // Data the engine does not model is kept under its declared type name, which a save
    // writes back; Maya's own such types are no surprise and need no warning.
    std::string_view dt = inv.flagStr("dt");
    if (dt != "attributeAlias" && dt != "dataReferenceEdits" && dt != "characterMapping")
      ctx.warn("addAttr: unknown attribute type for '" + ln + "'");
    def->kind = mse::DataKind::OpaqueData;
    def->typeName = std::string(dt);
  }
  def->flags = mse::kAttrDefault | mse::kAttrDynamic;
  bool b;
  auto boolFlag = [&](std::string_view f, uint32_t bit, bool set) {
    if (const FlagUse* u = inv.flag(f)) {
      bool v = true;
      if (u->count) u->values[0].asBool(v);
      def->flags = (v == set) ? (def->flags | bit) : (def->flags & ~bit);
    }
  };
  boolFlag("h", mse::kAttrHidden, true);
  boolFlag("k", mse::kAttrKeyable, true);
  boolFlag("uac", mse::kAttrUsedAsColor, true);
  boolFlag("im", mse::kAttrIndexMatters, true);
  boolFlag("s", mse::kAttrStorable, true);
  boolFlag("r", mse::kAttrReadable, true);
  boolFlag("w", mse::kAttrWritable, true);
  if (color) def->flags |= mse::kAttrUsedAsColor;
  if (const FlagUse* m = inv.flag("m")) { b = true; if (m->count) m->values[0].asBool(b); def->array = b; }
  if (const FlagUse* f = inv.flag("dv"); f && f->count) {
    double d;
    if (f->values[0].asDouble(d)) {
      if (def->kind == mse::DataKind::Bool) def->defaultValue = d != 0;
      else if (mse::isIntegral(def->kind)) def->defaultValue = int64_t(d);
      else def->defaultValue = d;
    }
  }
  double d;
  if (const FlagUse* f = inv.flag("min"); f && f->count && f->values[0].asDouble(d)) { def->minValue = d; def->hasMin = true; }
  if (const FlagUse* f = inv.flag("max"); f && f->count && f->values[0].asDouble(d)) { def->maxValue = d; def->hasMax = true; }
  if (std::string_view en = inv.flagStr("en"); !en.empty()) {
    int next = 0;
    size_t start = 0;
    while (start <= en.size()) {
      size_t c = en.find(':', start);
      std::string_view field = en.substr(start, c == std::string_view::npos ? en.npos : c - start);
      if (!field.empty()) {
        size_t eq = field.find('=');
        int value = next;
        if (eq != std::string_view::npos) {
          Arg a;
          a.kind = ArgKind::Number;
          a.text = field.substr(eq + 1);
          int64_t v;
          if (a.asInt(v)) value = int(v);
          field = field.substr(0, eq);
        }
        def->enumNames.emplace_back(field);
        def->enumValues.push_back(value);
        next = value + 1;
      }
      if (c == std::string_view::npos) break;
      start = c + 1;
    }
  }
  int expected = 0;
  if (def->kind == mse::DataKind::Compound) {
    int64_t nc = 0;
    if (const FlagUse* f = inv.flag("nc"); f && f->count) f->values[0].asInt(nc);
    expected = int(std::clamp<int64_t>(nc, 0, 4096));
  } else if (mse::isTuple(def->kind)) {
    expected = mse::tupleWidth(def->kind);
  }
  FileState* fs = ctx.file;
  static thread_local std::vector<PendingCompound> interactivePending;
  std::vector<PendingCompound>& pending = fs ? fs->pending : interactivePending;
  if (std::string_view p = inv.flagStr("p"); !p.empty()) {
    for (size_t i = pending.size(); i-- > 0;) {
      PendingCompound& pc = pending[i];
      if (pc.node != node || (pc.def->longName != p && pc.def->shortName != p)) continue;
      def->parent = pc.def.get();
      def->childIndex = int(pc.def->children.size());
      pc.def->children.push_back(def);
      --pc.expected;
      if (expected > 0) {
        pending.push_back({node, def, expected});
        return true;
      }
      // Complete compounds attach to their parent or to the node, innermost first.
      while (!pending.empty() && pending.back().expected <= 0) {
        PendingCompound done = pending.back();
        pending.pop_back();
        if (!done.def->parent) attachPending(ctx, done);
      }
      return true;
    }
    ctx.warn("addAttr: parent attribute '" + std::string(p) + "' of '" + ln + "' not found");
    return false;
  }
  if (expected > 0) {
    pending.push_back({node, def, expected});
    return true;
  }
  if (!node->addDynamicAttr(def)) {
    ctx.warn("addAttr: '" + node->name() + "' already has an attribute '" + ln + "'");
    return false;
  }
  return true;
}

void attachPending(Context& ctx, PendingCompound& pc) {
  if (!pc.node->addDynamicAttr(pc.def))
    ctx.warn("addAttr: '" + pc.node->name() + "' already has an attribute '" + pc.def->longName + "'");
}

}  // namespace

// A file's compounds declared with fewer children than announced are attached as they are.
void flushPendingAttrs(Context& ctx) {
  if (!ctx.file) return;
  auto& pending = ctx.file->pending;
  while (!pending.empty()) {
    PendingCompound pc = pending.back();
    pending.pop_back();
    if (!pc.def->parent) {
      ctx.warn("addAttr: compound '" + pc.def->longName + "' has fewer children than declared");
      attachPending(ctx, pc);
    }
  }
}

void registerNodeCommands(CommandRegistry& r) {
  r.registerCommand("createNode", {{"n", "name", 1}, {"p", "parent", 1}, {"s", "shared", 0}, {"ss", "skipSelect", 0}},
                    cmdCreateNode);
  r.registerCommand("rename", {{"uid", "uuid", FlagDef::kOptional}, {"ia", "ignoreShape", 0}}, cmdRename);
  r.registerCommand("select", {{"ne", "noExpand", 0}, {"r", "replace", 0}, {"add", "add", 0}, {"cl", "clear", 0},
                               {"d", "deselect", 0}, {"tgl", "toggle", 0}, {"af", "addFirst", 0}, {"hi", "hierarchy", 0}},
                    cmdSelect);
  r.registerCommand("parent", {{"s", "shape", 0}, {"nc", "noConnections", 0}, {"r", "relative", 0}, {"add", "addObject", 0},
                               {"w", "world", 0}, {"a", "absolute", 0}, {"rm", "removeObject", 0}, {"nis", "noInvScale", 0}},
                    cmdParent);
  r.registerCommand("addAttr",
                    {{"ln", "longName", 1}, {"sn", "shortName", 1}, {"nn", "niceName", 1}, {"at", "attributeType", 1},
                     {"dt", "dataType", 1}, {"dv", "defaultValue", 1}, {"min", "minValue", 1}, {"max", "maxValue", 1},
                     {"smn", "softMinValue", 1}, {"smx", "softMaxValue", 1}, {"en", "enumName", 1}, {"m", "multi", 0},
                     {"im", "indexMatters", 1}, {"p", "parent", 1}, {"nc", "numberOfChildren", 1},
                     {"uac", "usedAsColor", 0}, {"h", "hidden", 1}, {"k", "keyable", 1}, {"s", "storable", 1},
                     {"r", "readable", 1}, {"w", "writable", 1}, {"is", "internalSet", 1}, {"ci", "cachedInternally", 1},
                     {"dcb", "disconnectBehaviour", 1}, {"ct", "category", 1}, {"fnn", "fromPlugin", 1},
                     {"uaf", "usedAsFilename", 0}, {"hnv", "hasMinValue", 1}, {"hxv", "hasMaxValue", 1},
                     {"hsn", "hasSoftMinValue", 1}, {"hsx", "hasSoftMaxValue", 1}, {"ai", "affectsAppearance", 0},
                     {"uap", "usedAsProxy", 0}, {"pxy", "proxy", 1}},
                    cmdAddAttr);
  r.registerRawCommand("setAttr", runSetAttr);
}

}  // namespace mel
