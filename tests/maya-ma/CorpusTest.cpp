// Every corpus .ma opens; open -> save -> open gives the same scene. One test per file,
// so each stays short under the sanitizers and a failure names its file.
#include "SceneCompare.h"

#include "ma/MaReader.h"
#include "ma/MaWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include "../support/CorpusParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class MaCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(MaCorpus, OpensAndRoundTrips) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not found at " << SKV_CORPUS_DIR;
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const std::string path = (fs::path(SKV_CORPUS_DIR) / GetParam()).string();
  auto first = mse::Scene::createForRead();
  mse::Report r1;
  ASSERT_TRUE(ma::readMayaAscii(*first, path, r1)) << (r1.errors.empty() ? "" : r1.errors.front());
  EXPECT_FALSE(first->fileVersion.empty());
  std::string text = ma::sceneToMayaAscii(*first, GetParam());
  auto second = mse::Scene::createForRead();
  mse::Report r2;
  // Read back as from the original's place, so its references are found the same way.
  ASSERT_TRUE(ma::readMayaAsciiText(*second, text, path, r2)) << (r2.errors.empty() ? "" : r2.errors.front());
  for (const auto& d : skvtest::compareScenes(*first, *second)) ADD_FAILURE() << d;
}

INSTANTIATE_TEST_SUITE_P(Scenes, MaCorpus, ::testing::ValuesIn(skvtest::corpusFileNames(SKV_CORPUS_DIR, {".ma"})),
                         skvtest::CorpusParamName());

}  // namespace
