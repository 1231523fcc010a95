#include "Scene.h"

namespace mse {

namespace {
// Never destroyed: MLibrary::cleanup may run from a static destructor of the program
// (its application object), after function-local statics made later are gone.
std::unique_ptr<Scene>& current() {
  static auto* s = new std::unique_ptr<Scene>;
  return *s;
}
int& version() {
  static int v = 201600;
  return v;
}
}  // namespace

Scene& currentScene() {
  auto& s = current();
  if (!s) s = Scene::createNew();
  return *s;
}

std::unique_ptr<Scene> swapCurrentScene(std::unique_ptr<Scene> next) {
  auto& s = current();
  std::unique_ptr<Scene> prev = std::move(s);
  s = std::move(next);
  return prev;
}

int apiVersion() { return version(); }
void setApiVersion(int v) {
  if (v >= 200000 && v < 300000) version() = v;
}
std::string mayaVersionString() { return std::to_string(version() / 100); }

}  // namespace mse

namespace mse {

std::vector<std::pair<std::string, std::string>> fileInfoForSave(const Scene& scene) {
  std::vector<std::pair<std::string, std::string>> info = scene.fileInfo;
  const std::string v = mayaVersionString();
  bool product = false, version = false;
  for (auto& [k, val] : info) {
    if (k == "product") { val = "Maya " + v; product = true; }
    if (k == "version") { val = v; version = true; }
  }
  if (!product) info.emplace_back("product", "Maya " + v);
  if (!version) info.emplace_back("version", v);
  return info;
}

}  // namespace mse
