// A file cut short by another process while it is mapped: reads of the lost pages, on any
// thread, give zeros instead of ending the process, and the open fails with one error.
#include "MeshFileGenerator.h"

#include "engine/MappedFile.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"
#include "ma/MaReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string tempPath(const char* name) {
  return (fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()))).string();
}

// Touches every byte of text from several threads at once.
void readAll(std::string_view text) {
  std::vector<std::thread> threads;
  const size_t part = text.size() / 4 + 1;
  for (size_t t = 0; t < 4; ++t)
    threads.emplace_back([&text, t, part] {
      unsigned sum = 0;
      for (size_t i = t * part; i < std::min(text.size(), (t + 1) * part); ++i) sum += (unsigned char)text[i];
      volatile unsigned keep = sum;
      (void)keep;
    });
  for (auto& th : threads) th.join();
}

TEST(ChangedFile, LostPagesReadAsZerosAndTheFileIsChanged) {
  const std::string path = tempPath("skv-mapped");
  struct Case {
    const char* what;
    long keep;  // bytes left in the file, -1 for an untouched file
  } cases[] = {
      {"untouched", -1}, {"emptied", 0}, {"cut in half", 1 << 19}, {"cut inside the last page", (1 << 20) - 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    { std::ofstream(path, std::ios::binary) << std::string(1 << 20, 'x'); }
    mse::MappedFile file;
    std::string why;
    ASSERT_TRUE(file.open(path, &why)) << why;
    if (c.keep >= 0) ASSERT_EQ(truncate(path.c_str(), c.keep), 0);
    readAll(file.text());
    EXPECT_EQ(file.changed(), c.keep >= 0);
    if (c.keep >= 0) {
      EXPECT_EQ(file.text()[c.keep > 0 ? c.keep - 1 : 0], c.keep > 0 ? 'x' : '\0');
      EXPECT_EQ(file.text().back(), '\0');
    }
  }
  fs::remove(path);
}

TEST(ChangedFile, OpenOfAFileCutWhileReadFailsWithOneError) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const std::string path = tempPath("skv-cut") + ".ma";
  // Several batches of statements, so the cut lands while later ones are scanned ahead.
  const size_t size = skvbench::writeGridMeshFile(path, 120, skvbench::GridLayout::Large);
  ASSERT_GT(size, 0u);
  {
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    ASSERT_TRUE(ma::readMayaAscii(*scene, path, r));
  }
  for (long keep : {0L, long(size / 3), long(size) - 100}) {
    SCOPED_TRACE(keep);
    mse::MappedFile::afterMapHook() = [keep](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), keep), 0); };
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    EXPECT_FALSE(ma::readMayaAscii(*scene, path, r));
    mse::MappedFile::afterMapHook() = nullptr;
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], path + ": file changed while it was read");
    EXPECT_TRUE(r.warnings.empty());
    skvbench::writeGridMeshFile(path, 120, skvbench::GridLayout::Large);
  }
  fs::remove(path);
}

}  // namespace
