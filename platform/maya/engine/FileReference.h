#pragma once
// A file reference of a scene: the `file -rdi`/`file -r` lines as read, and what loading made.
#include <cstdint>
#include <string>
#include <vector>

namespace mse {

class Node;

struct FileReference {
  std::string referenceNode;  // -rfn, with the namespaces of the references above it
  std::string ns;             // namespace the nodes were loaded under ("" or ":" = root)
  std::string pathAsWritten;  // the last argument of the line
  std::string resolvedPath;   // where it was found; empty when not loaded
  std::string type;           // -typ ("" when the line has none)
  int depth = 1;              // 1 = the scene's own reference
  bool deferred = false;      // the -rdi line's -dr 1: unloaded by its author
  bool loaded = false;
  std::vector<Node*> nodes;   // the nodes the load created, in creation order
};

// The statement texts (after "file ") of a scene's reference lines, kept as read so a
// save writes them back unchanged: the -rdi lines (every depth), then the -r lines.
struct ReferenceLines {
  std::vector<std::string> depthInfo;
  std::vector<std::string> references;
  bool empty() const { return depthInfo.empty() && references.empty(); }
};

// Which references an open loads: as the file says (its -rdi lines), all, or none.
enum class ReferenceLoading { Default, All, None };

// Bounds on what loading references may do, and which load.
struct ReferenceLimits {
  int maxDepth = 32;
  uint64_t maxTotalBytes = uint64_t(8) << 30;  // summed over every loaded instance
  ReferenceLoading loading = ReferenceLoading::Default;
};
ReferenceLimits& referenceLimits();

}  // namespace mse
