// On the corpus: meshes read with polygons before and after evaluation, and every
// history made only of node types the evaluator computes reads with polygons.
#include "EvalFixture.h"

#include "engine/Evaluate.h"
#include "engine/MeshBuild.h"
#include "engine/Node.h"
#include "engine/Report.h"
#include "engine/Schemas.h"
#include "ma/MaReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

const std::set<std::string> kComputed = {
    "mesh", "polyCube", "polyPlane", "polySphere", "polyCylinder", "polyCone", "polyTorus", "groupId",
    "groupParts", "polySeparate", "polyUnite", "deleteComponent", "transformGeometry", "polyTriangulate",
    "polyMergeVert", "polyTweak", "tweak", "skinCluster", "blendShape", "polyTweakUV", "polyPlanarProj",
    "polyAutoProj", "polyCylProj", "polySphProj", "polyMapCut", "polyMapSew", "polyLayoutUV", "polySoftEdge",
    "polyNormal", "createColorSet", "polyColorPerVertex"};

// Node types on the geometry path into a shape's inMesh (connections into mesh or
// generic geometry plugs).
void historyTypes(mse::Scene& scene, mse::Node* n, std::set<const mse::Node*>& seen, std::set<std::string>& types) {
  if (!seen.insert(n).second) return;
  types.insert(n->typeName());
  for (const mse::Connection& c : scene.connections().connectionsOf(n)) {
    if (c.dst.node != n || !c.dst.path.attr()) continue;
    const mse::DataKind k = c.dst.path.attr()->kind;
    if (k != mse::DataKind::Mesh && k != mse::DataKind::Generic) continue;
    historyTypes(scene, c.src.node, seen, types);
  }
}

TEST(CorpusHistory, AcceptedMeshesReadWithPolygons) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(SKV_CORPUS_DIR, ec))
    if (e.path().extension() == ".ma") files.push_back(e.path());
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << SKV_CORPUS_DIR;
  std::sort(files.begin(), files.end());
  size_t accepted = 0, before = 0, after = 0, supported = 0;
  std::map<std::string, int> blocking;
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    if (!ma::readMayaAscii(*scene, f.string(), r)) continue;
    for (mse::Node* m : evaltest::acceptedMeshes(*scene)) {
      ++accepted;
      auto stored = mse::buildMeshFromAttributes(*m, nullptr);
      const mse::PlugPath in = [&] { mse::PlugPath p; p.push(m->findAttr("i")); return p; }();
      const bool history = scene->connections().sourceOf(mse::PlugRef{m, in}) != nullptr;
      if (!history && stored && stored->faceCount()) ++before;
      auto g = mse::meshGeometry(*scene, *m);
      const bool has = g && g->faceCount() > 0;
      after += has;
      if (!history) continue;
      std::set<const mse::Node*> seen;
      std::set<std::string> types;
      historyTypes(*scene, m, seen, types);
      std::vector<std::string> missing;
      for (const auto& t : types)
        if (!kComputed.count(t)) missing.push_back(t);
      if (missing.empty()) {
        ++supported;
        EXPECT_TRUE(has) << m->name() << " has a history of computed types only but reads without polygons";
      } else {
        for (const auto& t : missing) ++blocking[t];
      }
    }
  }
  std::printf("corpus: %zu accepted meshes; with polygons before evaluation %zu (%.1f%%), after %zu (%.1f%%); "
              "%zu histories of computed types only\n",
              accepted, before, accepted ? 100.0 * before / accepted : 0.0, after,
              accepted ? 100.0 * after / accepted : 0.0, supported);
  for (const auto& [t, n] : blocking) std::printf("  history type without compute: %s (%d meshes)\n", t.c_str(), n);
}

}  // namespace
