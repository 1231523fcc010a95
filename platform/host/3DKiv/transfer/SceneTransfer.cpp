#include <3DKiv/SceneTransfer.h>

bool EncodeScene(const C3DScene& scene, std::vector<uint8_t>& out) {
  out.clear();
  return false;
}

C3DScene* DecodeScene(const uint8_t* data, size_t size, std::string* error) {
  if (error) *error = "scene transfer is not available yet";
  return nullptr;
}
