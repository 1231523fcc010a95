// Command strings as the converter hands them to MGlobal::executeCommand, on arbitrary
// bytes: variables, backticks and every registered command on a scene that persists
// across inputs for a while, so later commands find what earlier ones made.
#include "mel/BuiltinCommands.h"
#include "mel/Command.h"
#include "mel/Interpreter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool init = [] {
    mse::setLogEcho(false);
    mse::ensureSchemas();
    mel::ensureBuiltinCommands();
    return true;
  }();
  (void)init;
  static std::unique_ptr<mse::Scene> scene;
  static int uses = 0;
  if (!scene || ++uses > 200) {
    scene = mse::Scene::createNew();
    uses = 0;
  }
  mse::Report report;
  mel::Context ctx(*scene, report);
  mel::executeText(ctx, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
