// skarvel-maya read on every corpus .ma file, through the real exchange process: each file
// gives a JSON host scene or the one-line "nothing convertible" error, and every mesh whose
// geometry the file stores reads with exactly the stored point and face counts. One test
// per file, so each stays short and a failure names its file.
#include <cstdio>
#include <memory>
#include <string>

#include "StoredMeshScan.h"
#include "core/CustomDataTags.h"
#include "support/SkarvelTool.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::CustomString;

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

ScenePtr LoadHostScene(const std::filesystem::path& file) {
  C3DIo reader(CFileNameSpec(CString::FromUtf8(file.string()), 0), KIV_IO_QUIET, nullptr);
  return ScenePtr(reader.Load(nullptr));
}

class CorpusToolRead : public skvtest::ConversionTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusToolRead, GivesJsonOrNothingConvertibleWithTheStoredCounts) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not present";
  skvtest::SkarvelTool tool;
  if (!tool.Available()) GTEST_SKIP() << tool.Missing();
  const std::filesystem::path file = skvtest::CorpusDir() / GetParam();
  const auto json = TempDir() / (file.stem().string() + ".json");

  const auto result = tool.Run({"read", file.string(), json.string()});
  if (result.exitCode != 0) {
    // One line naming the file and saying why.
    const std::string head = "skarvel-maya: " + file.string() + ": nothing convertible in the file: ";
    EXPECT_EQ(result.errors.rfind(head, 0), 0u) << result.errors;
    EXPECT_GT(result.errors.size(), head.size() + 1) << "a reason follows";
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_FALSE(std::filesystem::exists(json));
    std::printf("[ corpus read ] %s: %s", GetParam().c_str(), result.errors.substr(std::min(head.size(), result.errors.size())).c_str());
    return;
  }
  ScenePtr scene = LoadHostScene(json);
  ASSERT_NE(scene, nullptr) << "the JSON scene does not load";
  EXPECT_GT(scene->GetNodeCount(), 0u);

  skvtest::StoredMeshes inFile;
  ASSERT_TRUE(skvtest::ScanStoredMeshes(file, inFile));
  int meshes = 0, stored = 0, history = 0, historyRead = 0, created = 0, createdRead = 0, withGeometry = 0;
  for (C3DSceneNode* node : skvtest::NodesOfKind(scene.get(), 1)) {
    ++meshes;
    const std::string path = CustomString(node, MYDP);
    C3DGeomObject* geometry = node->GetGeomObject(0);
    ASSERT_NE(geometry, nullptr) << path;
    const UINT points = geometry->GetPointList()->GetCount();
    const UINT faces = geometry->GetFaceList()->GetCount();
    const bool read = points > 0 && faces > 0;
    if (read) ++withGeometry;
    const auto found = inFile.find(skvtest::StoredMeshKey(path));
    if (found == inFile.end()) {
      ++created;  // made by the read: a tessellated NURBS or subdivision surface
      if (read) ++createdRead;
      continue;
    }
    const skvtest::StoredMesh& mesh = found->second;
    if (mesh.history) {
      ++history;
      if (read) ++historyRead;
      continue;
    }
    ++stored;
    if (mesh.sameKey > 1) continue;  // several shapes the file addresses alike
    // A mesh without polygons reads as nothing; otherwise every vertex and polygon.
    const long long wantPoints = mesh.faces > 0 ? mesh.points : 0;
    EXPECT_EQ(points, wantPoints) << path;
    EXPECT_EQ(faces, mesh.faces) << path;
  }
  std::printf("[ corpus read ] %s: %d mesh nodes: %d stored, %d history (%d read), %d from surfaces (%d read); "
              "%d with points and faces\n",
              GetParam().c_str(), meshes, stored, history, historyRead, created, createdRead, withGeometry);
}

INSTANTIATE_TEST_SUITE_P(Files, CorpusToolRead, ::testing::ValuesIn(skvtest::CorpusFileNames(".ma")),
                         [](const auto& info) { return skvtest::CorpusTestName(info.param); });

}  // namespace
