#pragma once
// The edits a reference node stores (`.ed`, type dataReferenceEdits) and applying them.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mel {

class Context;

struct ReferenceEdit {
  int code = 0;       // 0 parent, 1 addAttr, 2 setAttr, 3 connectAttr, 4 disconnectAttr,
                      // 5 a connection made through a placeholder, 7 deleteAttr
  int subcode = 0;    // code 5: the kind of the connection
  std::vector<std::string> args;
};

struct ReferenceEditGroup {
  std::string referenceNode;  // the reference whose nodes the edits name
  std::vector<ReferenceEdit> edits;
};

// Parses the value text of a dataReferenceEdits setAttr. false with a reason on malformed
// data; the groups read before the fault are kept.
bool parseReferenceEdits(std::string_view text, std::vector<ReferenceEditGroup>& out, std::string* why);

// Applies the edits of the groups whose reference is loaded; edits whose targets are
// missing are skipped and summed up in one warning naming the reference node.
// loaded: whether each reference (by reference node) loaded.
void applyReferenceEdits(Context& ctx, const std::string& referenceNode, const std::vector<ReferenceEditGroup>& groups,
                         const std::unordered_map<std::string, bool>& loaded);

}  // namespace mel
