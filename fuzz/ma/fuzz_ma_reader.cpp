// The Maya ASCII reader on arbitrary bytes: never crashes, hangs or overreads. Whatever
// it opens, the writer's text of it must open too.
#include "ma/MaReader.h"
#include "ma/MaWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
  if (!ma::readMayaAsciiText(*scene, std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ma", report))
    return 0;
  const std::string saved = ma::sceneToMayaAscii(*scene, "fuzz.ma");
  auto again = mse::Scene::createForRead();
  mse::Report second;
  if (!ma::readMayaAsciiText(*again, saved, "saved.ma", second)) {
    std::fprintf(stderr, "saved text does not open: %s\n", second.errors.empty() ? "" : second.errors[0].c_str());
    std::abort();
  }
  return 0;
}
