// Round trip over the corpus: read a Maya file, write the host scene to Maya ASCII, read
// that again, all inside this process. Mesh nodes come back with their names, paths,
// points and faces; group nodes as the reader's rules make them from the written hierarchy.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "RoundTripCompare.h"
#include "core/CustomDataTags.h"
#include "core/MayaRequests.h"
#include "support/SkvTestSupport.h"

namespace {

using skvtest::CustomString;
using skvtest::Wide;

struct SceneDeleter {
  void operator()(C3DScene* scene) const { DeleteMe(scene); }
};
using ScenePtr = std::unique_ptr<C3DScene, SceneDeleter>;

class RoundTrip : public skvtest::ConversionTest {};

TEST_F(RoundTrip, CorpusMeshesAndGroupsSurviveWriteAndRead) {
  const auto corpus = skvtest::CorpusDir();
  if (corpus.empty()) GTEST_SKIP() << "corpus not present";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(corpus))
    if (entry.path().extension() == ".ma") files.push_back(entry.path());
  std::sort(files.begin(), files.end());

  int filesWithScene = 0;
  skvtest::RoundTripCounts counts;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    ScenePtr first(ReadMayaFile(Wide(file.c_str())));
    if (!first) continue;
    ++filesWithScene;
    const auto written = TempDir() / (file.stem().string() + ".ma");
    ASSERT_EQ(WriteMayaFile(Wide(written.c_str()), first.get()), MS::kSuccess);
    ScenePtr second(ReadMayaFile(Wide(written.c_str())));
    skvtest::ExpectRoundTrip(first.get(), second.get(), counts);

    // Every MYDP of the second read names a node of the written file.
    if (!second) continue;
    MFileIO::newFile(true);
    ASSERT_EQ(MFileIO::open(MString(written.c_str()), nullptr, true), MS::kSuccess);
    for (C3DSceneNode* n : skvtest::Walk(second.get())) {
      MSelectionList list;
      EXPECT_EQ(list.add(MString(CustomString(n, MYDP).c_str())), MS::kSuccess) << CustomString(n, MYDP);
    }
    MFileIO::newFile(true);
  }
  std::printf("[ round trip ] %zu .ma files, %d read to a scene, %d mesh nodes, %d with faces\n",
              files.size(), filesWithScene, counts.meshNodes, counts.compared);
  EXPECT_GT(filesWithScene, 0);
}

}  // namespace
