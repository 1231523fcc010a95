// The real project trees: each scene opens with the meshes of the files it references
// under their namespaces, and open -> save -> open (either format) keeps the reference
// lines, the edits and what they load.
#include "SceneCompare.h"

#include "ma/MaReader.h"
#include "ma/MaWriter.h"
#include "mb/MbSceneReader.h"
#include "mb/MbSceneWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include "../support/CorpusParams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

struct Project {
  const char* scene;              // under the projects folder
  std::set<std::string> missing;  // references the tree does not hold
};

const Project kProjects[] = {
    {"designStudio2/scenes/WIP_ENV/newEvilLair_ENV_WIP.0032.ma", {"bearRugRN"}},
    {"Souper-Showdown-Animated-Trailer/Scenes/shot_12.ma", {}},
    {"DGM2210-3D/Unit10 Render passes/Scenes/Combined animated shot with out Background.ma", {}},
};

class ProjectReferences : public ::testing::TestWithParam<Project> {};

TEST_P(ProjectReferences, OpenWithReferencedMeshesAndRoundTrip) {
  const fs::path file = fs::path(SKV_CORPUS_DIR) / "projects" / GetParam().scene;
  if (!fs::exists(file)) GTEST_SKIP() << "project tree not found at " << file;
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto first = mse::Scene::createForRead();
  mse::Report r1;
  ASSERT_TRUE(ma::readMayaAscii(*first, file.string(), r1)) << (r1.errors.empty() ? "" : r1.errors.front());
  ASSERT_FALSE(first->references.empty());
  size_t referencedMeshes = 0, ownMeshes = 0;
  std::set<std::string> withMeshes;
  for (const mse::FileReference& ref : first->references) {
    if (GetParam().missing.count(ref.referenceNode)) {
      EXPECT_FALSE(ref.loaded) << ref.referenceNode;
      continue;
    }
    EXPECT_TRUE(ref.loaded) << ref.referenceNode << " " << ref.pathAsWritten;
    for (const mse::Node* n : ref.nodes)
      if (n->typeName() == "mesh") {
        ++referencedMeshes;
        // Its name, and every referenced name on its DAG path, carries the namespace.
        EXPECT_EQ(n->name().rfind(ref.ns + ":", 0), 0u) << n->name();
        withMeshes.insert(ref.referenceNode);
      }
  }
  for (const mse::Node* n : first->nodes()) ownMeshes += n->typeName() == "mesh" && !n->has(mse::kNodeReferenced);
  EXPECT_GT(referencedMeshes, 0u);
  std::printf("[ project ] %s: %zu meshes of its own, %zu from %zu loaded references\n", GetParam().scene, ownMeshes,
              referencedMeshes, withMeshes.size());

  const std::string text = ma::sceneToMayaAscii(*first, file.filename().string());
  auto viaMa = mse::Scene::createForRead();
  mse::Report r2;
  ASSERT_TRUE(ma::readMayaAsciiText(*viaMa, text, file.string(), r2));
  for (const auto& d : skvtest::compareScenes(*first, *viaMa)) ADD_FAILURE() << "ma: " << d;

  std::string binary;
  mse::Report w3;
  ASSERT_TRUE(mse::mb::writeMayaBinary(*first, mse::apiVersion(), binary, w3));
  auto viaMb = mse::Scene::createForRead();
  mse::Report r3;
  ASSERT_TRUE(mse::mb::readMayaBinary(*viaMb, binary, file.string(), r3));
  EXPECT_EQ(viaMb->referenceLines.depthInfo, first->referenceLines.depthInfo);
  EXPECT_EQ(viaMb->referenceLines.references, first->referenceLines.references);
  size_t loadedFirst = 0, loadedMb = 0;
  for (const auto& r : first->references) loadedFirst += r.loaded ? r.nodes.size() : 0;
  for (const auto& r : viaMb->references) loadedMb += r.loaded ? r.nodes.size() : 0;
  EXPECT_EQ(loadedMb, loadedFirst);
}

INSTANTIATE_TEST_SUITE_P(Trees, ProjectReferences, ::testing::ValuesIn(kProjects),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
