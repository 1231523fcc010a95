#pragma once
// Writes a Maya ASCII file holding one grid mesh of n x n quads, laid out as Maya writes
// it: Chunked as small meshes are (vt 166 per chunk, ed 166, uvsp 250, fc 500 faces with mu
// records), Large as big meshes are (vt, ed and uvsp 500 per chunk, fc in one statement).
#include <cstddef>
#include <string>

namespace skvbench {

enum class GridLayout { Chunked, Large };

// What the grid carries besides its points and faces.
struct GridChannels {
  bool uvs = true;       // one UV set, a UV per vertex
  bool colours = false;  // one colour set, a colour per vertex
  bool normals = false;  // user normals at every face-vertex
};

// Returns the file size in bytes, 0 on failure.
size_t writeGridMeshFile(const std::string& path, int n, GridLayout layout = GridLayout::Chunked,
                         const GridChannels& channels = {});

}  // namespace skvbench
