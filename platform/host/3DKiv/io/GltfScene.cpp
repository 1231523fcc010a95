#include "SceneFormats.h"

namespace kiv_io {
bool SaveGltf(const C3DScene& scene, const std::string& path, bool binary, std::string& problem) {
  problem = "glTF files are not available yet";
  return false;
}
C3DScene* LoadGltf(const std::string& path, bool binary, std::string& problem) {
  problem = "glTF files are not available yet";
  return nullptr;
}
}  // namespace kiv_io
