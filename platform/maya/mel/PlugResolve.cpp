#include "PlugResolve.h"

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
