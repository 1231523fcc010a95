// Decoding arbitrary bytes never crashes, reads out of bounds or allocates beyond the
// input; what decodes must encode back to the same bytes.
#include <3DKiv.h>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  std::unique_ptr<C3DScene> scene(DecodeScene(data, size, &error));
  if (!scene) {
    if (error.empty()) std::abort();
    return 0;
  }
  std::vector<uint8_t> again;
  if (!EncodeScene(*scene, again)) std::abort();
  if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
  return 0;
}
