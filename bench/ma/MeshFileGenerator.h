#pragma once
// Writes a Maya ASCII file holding one grid mesh of n x n quads, laid out as Maya writes
// it: Chunked as small meshes are (vt 166 per chunk, ed 166, uvsp 250, fc 500 faces with mu
// records), Large as big meshes are (vt, ed and uvsp 500 per chunk, fc in one statement).
#include <cstddef>
#include <string>

namespace skvbench {

enum class GridLayout { Chunked, Large };

// Returns the file size in bytes, 0 on failure.
size_t writeGridMeshFile(const std::string& path, int n, GridLayout layout = GridLayout::Chunked);

}  // namespace skvbench
