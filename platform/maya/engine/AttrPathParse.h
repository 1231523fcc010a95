#pragma once
// Parsing of attribute path texts: ".uvst[0].uvsp[250:499]", "iog[0].og[3].gcl", "tx".
#include "PlugPath.h"

#include <string>
#include <string_view>

namespace mse {

class Node;

struct ParsedAttrPath {
  PlugPath path;
  // A trailing element range "[a:b]" on the leaf (b inclusive); -1 when absent.
  int64_t rangeFirst = -1, rangeLast = -1;
  bool rangeAll = false;  // "[*]" or "[]"
};

// Resolves names long or short at each level; a bare child name ("tx", "uvsn") resolves
// through its parents (with their indices unset). Leading '.' is allowed.
bool parseAttrPath(const Node& node, std::string_view text, ParsedAttrPath& out, std::string* why);

// Splits "node.attr.path" at the first '.' that follows the node name (DAG paths hold '|').
bool splitPlugName(std::string_view text, std::string_view& nodePart, std::string_view& attrPart);

}  // namespace mse
