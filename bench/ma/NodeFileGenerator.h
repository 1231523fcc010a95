#pragma once
// Writes a Maya ASCII file of many small nodes wired together, as rigs are: a chain of
// joints under a control hierarchy, a unit conversion per joint, and a connection or two
// per node; no big arrays.
#include <cstddef>
#include <string>

namespace skvbench {

// Returns the file size in bytes, 0 on failure. nodes: roughly how many nodes.
size_t writeNodeHeavyFile(const std::string& path, size_t nodes);

}  // namespace skvbench
