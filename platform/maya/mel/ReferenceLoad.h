#pragma once
// File references while a scene file is read: `file -rdi`/`file -r` lines load the scenes
// they name under their namespaces; at the end of the file the edits stored on its
// reference nodes are applied to the loaded nodes.
#include "Command.h"

namespace mel {

// Held by the outermost read of an open: referenced files are parsed once per open and
// each later reference to the same file copies the parsed scene. Nested reads share the
// state of the read that started them.
class ReferenceOpenScope {
 public:
  ReferenceOpenScope();
  ~ReferenceOpenScope();
  ReferenceOpenScope(const ReferenceOpenScope&) = delete;
  ReferenceOpenScope& operator=(const ReferenceOpenScope&) = delete;

 private:
  bool m_owner = false;
};

// The `file` command of a scene file.
bool runFileReferenceCommand(const Invocation& inv, Context& ctx);
// After the last statement of a file: its reference edits, in order.
void finishFileReferences(Context& ctx);

}  // namespace mel
