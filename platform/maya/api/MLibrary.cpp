#include <maya/MLibrary.h>

#include "engine/Report.h"
#include "engine/Scene.h"

#include <cstdio>
#include <cstdlib>

namespace {
// Library mode ends the process when asked to; callers may be running static destructors
// already, so the exit must not run them again.
[[noreturn]] void endProcess(int status) {
  std::fflush(nullptr);
  std::_Exit(status);
}
bool& initialized() {
  static bool v = false;
  return v;
}
}  // namespace

MStatus MLibrary::initializeForVersion(const char*, bool, int apiVersion) {
  mse::setApiVersion(apiVersion);
  mse::currentScene();  // the new scene with its default nodes
  initialized() = true;
  return MS::kSuccess;
}

bool MLibrary::isInitialized() { return initialized(); }

#if SKV_API_AT_LEAST(201400)
void MLibrary::cleanup(int exitStatus, bool exitWhenDone) {
  mse::swapCurrentScene(nullptr);
  initialized() = false;
  if (exitWhenDone) endProcess(exitStatus);
}
#endif
#if SKV_API_BEFORE(201400)
void MLibrary::cleanup(int exitStatus) {
  mse::swapCurrentScene(nullptr);
  initialized() = false;
  endProcess(exitStatus);
}
#endif
