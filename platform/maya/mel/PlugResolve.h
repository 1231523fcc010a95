#pragma once
// Finding the node and attribute path a plug text names: ".t" (the current node),
// "node.attr", "|a|b|shape.iog" (instance-specific plugs of one DAG path).
#include "Command.h"

#include "engine/AttrPathParse.h"

#include <string>
#include <string_view>

namespace mse { class Node; }

namespace mel {

struct ResolvedPlug {
  mse::Node* node = nullptr;
  mse::ParsedAttrPath attr;
  int instance = 0;            // instance number of the DAG path the text named
  std::string_view attrText;   // the attribute part as written
};

// The node part alone: a name or DAG path ("" for the current node).
mse::Node* resolveNode(Context& ctx, std::string_view name, int* instance = nullptr);
// false with a reason; out.node is set when only the attribute failed.
bool resolvePlug(Context& ctx, std::string_view text, ResolvedPlug& out, std::string* why);
// For a connection to an attribute the node's type does not declare ("o" of a plug-in
// node, "ctx" ...): declares it on the node as an implicit attribute, so the connection
// is kept and written back. Only top-level names, optionally indexed ("ma[3]").
bool resolvePlugForConnection(Context& ctx, std::string_view text, ResolvedPlug& out, std::string* why,
                              bool wantArray = false);
// Implicit attributes are node attributes the file used without declaring them; they
// are not dynamic attributes and are written without addAttr.
bool isImplicitAttr(const mse::AttrDef& def);

// Gives per-instance attributes (instObjGroups, worldMatrix ...) written without an index
// the index of the instance named, as connectAttr lines expect.
void applyInstanceIndex(ResolvedPlug& p);

}  // namespace mel
