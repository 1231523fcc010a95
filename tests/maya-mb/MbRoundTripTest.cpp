// Saving as binary loses nothing that saving as ASCII keeps: for every corpus scene,
// open -> save .mb -> open gives the same scene as open -> save .ma -> open.
#include "CorpusFiles.h"
#include "MbSceneDiff.h"

#include "engine/Report.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::filesystem::path scratchDir() {
  auto d = std::filesystem::temp_directory_path() / ("skv-mb-" + std::to_string(::getpid()));
  std::filesystem::create_directories(d);
  return d;
}

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& x : v) s += x + "\n";
  return s;
}

}  // namespace

TEST(MbRoundTrip, BinarySaveMatchesAsciiSaveForEveryCorpusScene) {
  auto files = mbtest::corpusFiles(".mb");
  auto ascii = mbtest::corpusFiles(".ma");
  files.insert(files.end(), ascii.begin(), ascii.end());
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << mbtest::corpusDir();
  mse::setLogEcho(false);
  const auto dir = scratchDir();
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    std::string err;
    ASSERT_TRUE(mbtest::openFile(f.string(), err)) << err;
    const std::string mbPath = (dir / "scene.mb").string(), maPath = (dir / "scene.ma").string();
    // Both saves from one open: nodes the file does not hold (startup cameras) get new
    // uuids with every new scene.
    ASSERT_TRUE(mbtest::saveFile(mbPath, "mayaBinary", err)) << err;
    ASSERT_TRUE(mbtest::saveFile(maPath, "mayaAscii", err)) << err;
    auto viaBinary = mbtest::loadFile(mbPath, err);
    ASSERT_TRUE(viaBinary) << err;
    auto viaAscii = mbtest::loadFile(maPath, err);
    ASSERT_TRUE(viaAscii) << err;
    auto diffs = mbtest::diffScenes(*viaBinary, *viaAscii);
    EXPECT_TRUE(diffs.empty()) << join(diffs);
  }
  std::filesystem::remove_all(dir);
}

TEST(MbRoundTrip, BinaryFilesOfEveryVersionReadBack) {
  auto files = mbtest::corpusFiles(".mb");
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << mbtest::corpusDir();
  mse::setLogEcho(false);
  const auto dir = scratchDir();
  const std::string out = (dir / "again.mb").string();
  for (int version : {201600, 201500, 201400, 201000}) {
    mse::setApiVersion(version);
    for (const auto& f : {files.front(), files.back()}) {
      SCOPED_TRACE(f.filename().string() + " as " + std::to_string(version));
      std::string err;
      ASSERT_TRUE(mbtest::openFile(f.string(), err)) << err;
      ASSERT_TRUE(mbtest::saveFile(out, "mayaBinary", err)) << err;
      // The scene that was saved, not a second open: that one has startup nodes of its own.
      auto first = mse::swapCurrentScene(mse::Scene::createNew());
      std::string bytes = mbtest::readFile(out);
      // Maya 2014 and later write 64-bit forms, older builds 32-bit ones.
      EXPECT_EQ(bytes.substr(0, 4), version >= 201400 ? "FOR8" : "FOR4");
      auto again = mbtest::loadFile(out, err);
      ASSERT_TRUE(again) << err;
      EXPECT_EQ(again->fileVersion, mse::mayaVersionString());
      auto diffs = mbtest::diffScenes(*first, *again);
      // uuids are written from 2016 on only
      std::vector<std::string> real;
      for (auto& d : diffs)
        if (version >= 201600 || d.find("uuid") == std::string::npos) real.push_back(d);
      EXPECT_TRUE(real.empty()) << join(real);
    }
  }
  mse::setApiVersion(201600);
  std::filesystem::remove_all(dir);
}
