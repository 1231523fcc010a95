// What a Maya ASCII file itself stores about the UV sets, colour sets and shading of its
// mesh shapes, and about the textures on its shaders, found by scanning its statements: the
// figures a read must carry into the host scene.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace skvtest {

struct StoredSet {
  std::string name;
  long long count = 0;           // UVs, or colours, stored for the set
  long long coloured = 0;        // colour sets: face-vertices of outer loops given a colour
};

struct StoredMembership {
  std::string set;               // the set's node name
  bool whole = false;            // the whole instance, else the faces of an object group
  long long faces = 0;           // faces of the object group's component list
};

struct StoredChannels {
  std::map<int, StoredSet> uvSets, colorSets;      // by logical index
  std::map<int, long long> groupFaces;             // instance 0's object group -> faces in its gcl
  std::vector<StoredMembership> memberships;       // of instance 0
};

struct StoredShading {
  std::map<std::string, std::string> nodeTypes;    // node name -> type
  std::map<std::string, std::string> setShader;    // shading set -> node feeding its surfaceShader
  std::map<std::string, std::string> colourFile;   // shader -> file node feeding its colour directly
  std::map<std::string, std::string> fileNames;    // file node -> fileTextureName as written
};

// Key: (last name of the -p parent, shape name), as in StoredMeshScan.
using StoredChannelMap = std::map<std::pair<std::string, std::string>, StoredChannels>;

bool ScanStoredChannels(const std::filesystem::path& file, StoredChannelMap& meshes, StoredShading& shading);

}  // namespace skvtest
