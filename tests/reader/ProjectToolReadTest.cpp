// skarvel-maya read on the scenes of the real project trees, through the real exchange
// process: the meshes of the referenced files arrive under their namespaced DAG paths.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CustomDataTags.h"
#include "support/SkarvelTool.h"
#include "support/SkvTestSupport.h"

namespace {

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};

struct ProjectScene {
  const char* scene;                    // under the projects folder
  std::vector<std::string> namespaces;  // each must bring meshes
};

const ProjectScene kScenes[] = {
    {"designStudio2/scenes/WIP_ENV/newEvilLair_ENV_WIP.0032.ma", {"room", "bookcase3", "giantFlyTrap1", "window"}},
    {"Souper-Showdown-Animated-Trailer/Scenes/shot_12.ma", {"tp_env", "Trash"}},
    {"DGM2210-3D/Unit10 Render passes/Scenes/Combined animated shot with out Background.ma",
     {"Balloon_With_Materials", "Cactus", "Fence"}},
};

class ProjectToolRead : public skvtest::ConversionTest, public ::testing::WithParamInterface<ProjectScene> {};

TEST_P(ProjectToolRead, ReferencedMeshesReadUnderTheirNamespaces) {
  const std::filesystem::path file = skvtest::CorpusDir() / "projects" / GetParam().scene;
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "project tree not present";
  skvtest::SkarvelTool tool;
  if (!tool.Available()) GTEST_SKIP() << tool.Missing();
  const auto json = TempDir() / "project.json";
  const auto result = tool.Run({"read", file.string(), json.string()});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  C3DIo reader(CFileNameSpec(CString::FromUtf8(json.string()), 0), KIV_IO_QUIET, nullptr);
  std::unique_ptr<C3DScene, SceneDeleter> scene(reader.Load(nullptr));
  ASSERT_NE(scene, nullptr);
  std::map<std::string, int> byNamespace;
  int own = 0;
  for (C3DSceneNode* node : skvtest::NodesOfKind(scene.get(), 1)) {
    const std::string path = skvtest::CustomString(node, MYDP);
    const size_t leaf = path.find_last_of('|') + 1;
    const size_t colon = path.find(':', leaf);
    if (colon == std::string::npos) { ++own; continue; }
    const std::string ns = path.substr(leaf, colon - leaf);
    // The namespaced shape sits under namespaced parents of the same reference, or under
    // one of the scene's own nodes that a parent edit put it below.
    ++byNamespace[ns];
    EXPECT_EQ(path.find("bearRug:"), std::string::npos) << "a missing reference gave a mesh: " << path;
  }
  for (const auto& ns : GetParam().namespaces) EXPECT_GT(byNamespace[ns], 0) << ns;
  std::string counts;
  for (const auto& [ns, n] : byNamespace) counts += " " + ns + "=" + std::to_string(n);
  std::printf("[ project read ] %s: %d meshes outside namespaces; by namespace:%s\n", GetParam().scene, own,
              counts.c_str());
}

INSTANTIATE_TEST_SUITE_P(Trees, ProjectToolRead, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
