// The round trip as a person runs it: skarvel-maya read to JSON, skarvel-maya write of that
// JSON to a Maya file, and read again, all through the real exchange process. Every corpus
// file that reads to a scene is written in its own format (.ma as .ma, .mb as .mb).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RoundTripCompare.h"
#include "support/SkarvelTool.h"
#include "support/SkvTestSupport.h"

namespace {

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

ScenePtr LoadHostScene(const std::filesystem::path& file) {
  C3DIo reader(CFileNameSpec(CString::FromUtf8(file.string()), 0), KIV_IO_QUIET, nullptr);
  return ScenePtr(reader.Load(nullptr));
}

// The files of one format, in shards so that each test stays short.
struct Shard {
  const char* extension;
  int index;
  int count;
};

class CorpusToolRoundTrip : public skvtest::ConversionTest, public ::testing::WithParamInterface<Shard> {};

TEST_P(CorpusToolRoundTrip, ReadWriteReadGivesTheSameMeshesAndGroups) {
  const Shard shard = GetParam();
  const std::string extension = shard.extension;
  const auto corpus = skvtest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  skvtest::SkarvelTool tool;
  if (!tool.Available()) GTEST_SKIP() << tool.Missing();

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.path().extension() == extension) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::filesystem::path> mine;
  for (size_t i = shard.index; i < files.size(); i += shard.count) mine.push_back(files[i]);
  files.swap(mine);

  int withScene = 0;
  skvtest::RoundTripCounts counts;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const auto dir = TempDir();
    const auto firstJson = dir / (file.stem().string() + ".first.json");
    const auto written = dir / (file.stem().string() + ".written" + extension);
    const auto secondJson = dir / (file.stem().string() + ".second.json");
    if (tool.Run({"read", file.string(), firstJson.string()}).exitCode != 0) continue;  // nothing convertible
    ++withScene;
    const auto write = tool.Run({"write", firstJson.string(), written.string()});
    ASSERT_EQ(write.exitCode, 0) << write.errors;
    const auto reread = tool.Run({"read", written.string(), secondJson.string()});
    ScenePtr first = LoadHostScene(firstJson);
    ASSERT_NE(first, nullptr);
    ScenePtr second = reread.exitCode == 0 ? LoadHostScene(secondJson) : nullptr;
    skvtest::ExpectRoundTrip(first.get(), second.get(), counts);
  }
  std::printf("[ tool round trip %s %d/%d ] %zu files, %d read to a scene, %d mesh nodes, %d compared "
              "(%d also by name and path), %d group nodes\n",
              extension.c_str(), shard.index + 1, shard.count, files.size(), withScene, counts.meshNodes,
              counts.compared, counts.named, counts.groups);
  EXPECT_GT(withScene, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, CorpusToolRoundTrip,
                         ::testing::Values(Shard{".ma", 0, 4}, Shard{".ma", 1, 4}, Shard{".ma", 2, 4},
                                           Shard{".ma", 3, 4}, Shard{".mb", 0, 1}),
                         [](const auto& info) {
                           return std::string(info.param.extension + 1) + std::to_string(info.param.index);
                         });

}  // namespace
