// Writes encoded scenes into the directory given, as fuzzing seeds.
#include "SampleScene.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace {

bool Write(const std::string& path, const C3DScene& scene) {
  std::vector<uint8_t> bytes;
  if (!EncodeScene(scene, bytes)) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  mkdir(dir.c_str(), 0755);
  C3DScene empty;
  C3DScene triangle;
  AddMeshNode(triangle, nullptr, u"t", {{0, 1, 2}}, 3);
  auto sample = MakeSampleScene();
  if (!Write(dir + "/empty.bin", empty) || !Write(dir + "/triangle.bin", triangle) ||
      !Write(dir + "/sample.bin", *sample)) {
    std::fprintf(stderr, "%s: cannot write seeds\n", dir.c_str());
    return 1;
  }
  return 0;
}
