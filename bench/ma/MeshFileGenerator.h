#pragma once
// Writes a Maya ASCII file holding one grid mesh of n x n quads, laid out as Maya writes
// it (vt 166 per chunk, ed 166, uvsp 250, fc 500 faces with mu records).
#include <string>

namespace skvbench {

// Returns the file size in bytes, 0 on failure.
size_t writeGridMeshFile(const std::string& path, int n);

}  // namespace skvbench
