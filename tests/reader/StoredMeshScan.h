// What a Maya ASCII file itself stores about its mesh shapes, found by scanning its
// statements rather than by opening it: the counts a reader must reproduce.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace skvtest {

struct StoredMesh {
  long long points = 0;  // vertices stored in ".vt"
  long long faces = 0;   // polygons stored in ".fc"
  bool history = false;  // its inMesh is connected: the geometry is computed, not stored
  int sameKey = 1;       // meshes sharing this key (then none of them can be told apart)
};

// Key: (last name of the -p parent, shape name), which is how the file addresses a shape.
using StoredMeshes = std::map<std::pair<std::string, std::string>, StoredMesh>;

// False when the file cannot be read.
bool ScanStoredMeshes(const std::filesystem::path& file, StoredMeshes& out);

// The key of a host mesh node's MYDP ("|a|b|shape" gives ("b", "shape")).
std::pair<std::string, std::string> StoredMeshKey(const std::string& dagPath);

}  // namespace skvtest
