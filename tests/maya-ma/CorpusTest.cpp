// Every corpus .ma opens; open -> save -> open gives the same scene.
#include "SceneCompare.h"

#include "ma/MaReader.h"
#include "ma/MaWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(SKV_CORPUS_DIR, ec))
    if (e.path().extension() == ".ma") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(MaCorpus, EveryFileOpensAndRoundTrips) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto files = corpusFiles();
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << SKV_CORPUS_DIR;
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    auto first = mse::Scene::createForRead();
    mse::Report r1;
    ASSERT_TRUE(ma::readMayaAscii(*first, f.string(), r1)) << (r1.errors.empty() ? "" : r1.errors.front());
    EXPECT_FALSE(first->fileVersion.empty());
    std::string text = ma::sceneToMayaAscii(*first, f.filename().string());
    auto second = mse::Scene::createForRead();
    mse::Report r2;
    ASSERT_TRUE(ma::readMayaAsciiText(*second, text, "resaved.ma", r2)) << (r2.errors.empty() ? "" : r2.errors.front());
    auto diffs = skvtest::compareScenes(*first, *second);
    for (const auto& d : diffs) ADD_FAILURE() << d;
  }
}

}  // namespace
