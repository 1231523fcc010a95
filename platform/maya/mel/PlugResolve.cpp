#include "PlugResolve.h"

#include "engine/Node.h"
#include "engine/Scene.h"

namespace mel {

mse::Node* resolveNode(Context& ctx, std::string_view name, int* instance) {
  if (instance) *instance = 0;
  if (name.empty()) return ctx.scene.currentNode;
  if (name.find('|') != std::string_view::npos) {
    std::vector<mse::Node*> chain;
    if (!ctx.scene.resolveDagPath(name, chain) || chain.empty()) return nullptr;
    mse::Node* leaf = chain.back();
    if (instance && chain.size() >= 2) {
      const auto& parents = leaf->parents();
      for (size_t i = 0; i < parents.size(); ++i)
        if (parents[i] == chain[chain.size() - 2]) *instance = int(i);
    }
    return leaf;
  }
  return ctx.scene.findNode(name);
}

bool resolvePlug(Context& ctx, std::string_view text, ResolvedPlug& out, std::string* why) {
  out = {};
  std::string_view nodePart, attrPart;
  if (!text.empty() && text.front() == '.') {
    attrPart = text.substr(1);
    out.node = ctx.scene.currentNode;
    if (!out.node) {
      if (why) *why = "no current node for '" + std::string(text) + "'";
      return false;
    }
  } else {
    if (!mse::splitPlugName(text, nodePart, attrPart)) {
      if (why) *why = "'" + std::string(text) + "' is not a plug";
      return false;
    }
    out.node = resolveNode(ctx, nodePart, &out.instance);
    if (!out.node) {
      if (why) *why = "no node named '" + std::string(nodePart) + "'";
      return false;
    }
  }
  out.attrText = attrPart;
  return mse::parseAttrPath(*out.node, attrPart, out.attr, why);
}

bool isImplicitAttr(const mse::AttrDef& def) {
  return !def.has(mse::kAttrDynamic) && def.kind == mse::DataKind::Generic && def.parent == nullptr &&
         def.has(mse::kAttrConnectable) && def.has(mse::kAttrHidden);
}

bool resolvePlugForConnection(Context& ctx, std::string_view text, ResolvedPlug& out, std::string* why,
                              bool wantArray) {
  if (resolvePlug(ctx, text, out, why)) return true;
  if (!out.node) return false;
  std::string_view a = out.attrText;
  size_t br = a.find('[');
  std::string_view name = a.substr(0, br);
  if (name.empty() || name.find('.') != std::string_view::npos) return false;
  for (char c : name)
    if (!(isAlpha(c) || isDigit(c))) return false;
  if (br != std::string_view::npos) {
    // only a single trailing index
    std::string_view idx = a.substr(br);
    if (idx.size() < 3 || idx.back() != ']' || idx.find('.') != std::string_view::npos ||
        idx.find('[', 1) != std::string_view::npos)
      return false;
  }
  if (!out.node->findAttr(name)) {
    auto def = std::make_shared<mse::AttrDef>();
    def->longName = def->shortName = std::string(name);
    def->kind = mse::DataKind::Generic;
    def->array = wantArray || br != std::string_view::npos;
    def->flags = mse::kAttrDefault | mse::kAttrHidden;
    if (!out.node->addDynamicAttr(def)) return false;
    ctx.warnOnce("implicit:" + out.node->typeName() + "." + std::string(name),
                 out.node->typeName() + " has no attribute '" + std::string(name) + "'; the connection is kept");
  }
  return mse::parseAttrPath(*out.node, a, out.attr, why);
}

void applyInstanceIndex(ResolvedPlug& p) {
  if (p.attr.path.empty()) return;
  mse::PlugStep& first = p.attr.path.steps[0];
  if (!first.attr || !first.attr->array || first.index >= 0) return;
  const std::string& n = first.attr->longName;
  if (n == "instObjGroups" || n == "worldMatrix" || n == "worldInverseMatrix" || n == "parentMatrix" ||
      n == "parentInverseMatrix" || n == "worldMesh" || n == "worldSpace" || n == "compInstObjGroups") {
    if (p.attr.path.depth > 1 || p.attr.rangeFirst < 0) first.index = p.instance;
  }
}

}  // namespace mel
