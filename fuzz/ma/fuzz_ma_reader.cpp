// The Maya ASCII reader on arbitrary bytes: never crashes, hangs or overreads.
#include "ma/MaReader.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool init = [] {
    mse::setLogEcho(false);
    mse::ensureSchemas();
    return true;
  }();
  (void)init;
  auto scene = mse::Scene::createForRead();
  mse::Report report;
  ma::readMayaAsciiText(*scene, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ma", report);
  return 0;
}
