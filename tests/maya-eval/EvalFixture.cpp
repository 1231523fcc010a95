#include "EvalFixture.h"

#include "engine/Evaluate.h"
#include "engine/Node.h"
#include "engine/Report.h"
#include "engine/Schemas.h"
#include "ma/MaReader.h"

#include <gtest/gtest.h>

namespace evaltest {

std::unique_ptr<mse::Scene> readScene(const std::string& body) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  const std::string text = "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncurrentUnit -l centimeter -a degree -t film;\n" + body;
  EXPECT_TRUE(ma::readMayaAsciiText(*scene, text, "fixture.ma", r)) << (r.errors.empty() ? "" : r.errors.front());
  return scene;
}

std::shared_ptr<const mse::MeshData> mesh(mse::Scene& scene, const std::string& shape) {
  mse::Node* n = scene.findNode(shape);
  EXPECT_NE(n, nullptr) << shape;
  if (!n) return std::make_shared<mse::MeshData>();
  return mse::meshGeometry(scene, *n);
}

std::vector<int32_t> face(const mse::MeshData& m, size_t f) {
  return {m.faceVerts.begin() + m.faceStart(f), m.faceVerts.begin() + m.faceStart(f) + m.faceSize(f)};
}

namespace {
bool boolAttr(mse::Node& n, const char* name, bool def) {
  const mse::AttrDef* a = n.findAttr(name);
  if (!a) return def;
  mse::PlugPath p;
  p.push(a);
  mse::Value v = n.getValue(p);
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  int64_t i;
  return mse::valueAsInt(v, i) ? i != 0 : def;
}
bool visibleUp(mse::Node* n, mse::Node* world, int depth = 0) {
  if (!n || n == world || depth > 1000) return true;
  if (!boolAttr(*n, "v", true) || boolAttr(*n, "io", false)) return false;
  if (n->parents().empty()) return true;
  return visibleUp(n->parents()[0], world, depth + 1);
}
}  // namespace

std::vector<mse::Node*> acceptedMeshes(mse::Scene& scene) {
  std::vector<mse::Node*> out;
  for (mse::Node* n : scene.nodes())
    if (n->typeName() == "mesh" && visibleUp(n, scene.world())) out.push_back(n);
  return out;
}

}  // namespace evaltest
