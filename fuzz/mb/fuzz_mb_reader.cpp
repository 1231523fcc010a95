// Feeds arbitrary bytes to the Maya binary reader; what it reads is written back.
#include "mb/MbSceneReader.h"
#include "mb/MbSceneWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    mse::setLogEcho(false);
    return true;
  }();
  (void)quiet;
  auto scene = mse::Scene::createForRead();
  mse::Report report;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (mse::mb::readMayaBinary(*scene, bytes, "fuzz.mb", report)) {
    std::string out;
    mse::Report w;
    mse::mb::writeMayaBinary(*scene, 201600, out, w);
  }
  return 0;
}
