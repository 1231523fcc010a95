#include "SceneFormats.h"

namespace kiv_io {
bool SaveObj(const C3DScene& scene, const std::string& path, std::string& problem) {
  problem = "OBJ files are not available yet";
  return false;
}
C3DScene* LoadObj(const std::string& path, std::string& problem) {
  problem = "OBJ files are not available yet";
  return nullptr;
}
}  // namespace kiv_io
