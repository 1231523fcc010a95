// Files that repeat a statement millions of times: the messages they provoke and the text
// they keep stay bounded, so memory follows the scene. Also the opens that must fail early:
// a file cut inside its header, a directory.
#include "ToolRun.h"

#include "ma/MaReader.h"

#include "engine/FileFormat.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path = fs::temp_directory_path() / ("bounded_" + std::to_string(::getpid()));
  TempDir() { fs::create_directories(path); }
  ~TempDir() { fs::remove_all(path); }
  fs::path write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name, std::ios::binary) << text;
    return path / name;
  }
};

std::string repeated(const std::string& before, const std::string& statement, size_t times) {
  std::string s = "//Maya ASCII 2016 scene\nrequires maya \"2016\";\n" + before;
  s.reserve(s.size() + statement.size() * times);
  for (size_t i = 0; i < times; ++i) s += statement;
  return s;
}

using skvtest::runTool;

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class BoundedMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    mse::setLogEcho(false);
    mse::ensureSchemas();
  }
};

TEST_F(BoundedMessages, KindsBlankNamesAndNumbers) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"s.ma line 3: setAttr: no current node for '.a'", "s.ma line 41: setAttr: no current node for '.bb[2]'", true},
      {"s.ma line 3: unknown command \"foo\" skipped", "s.ma line 9: unknown command \"bar\" skipped", true},
      {"s.ma line 3: setAttr .vt[0:1]: wrong data count", "s.ma line 7: setAttr .vt[0:12]: wrong data count", true},
      {"s.ma line 3: setAttr: no current node for '.a'", "s.ma line 3: createNode: no type 'x'", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    EXPECT_EQ(mse::messageKind(c.a) == mse::messageKind(c.b), c.same);
  }
}

TEST_F(BoundedMessages, ReportKeepsTheFirstOfEachKindAndCountsTheRest) {
  mse::Report inner;
  const uint64_t n = mse::Report::kKeptPerKind + 250;
  for (uint64_t i = 0; i < n; ++i) inner.warn("f.ma line " + std::to_string(i) + ": no node 'n" + std::to_string(i) + "'");
  inner.error("f.ma line 9: broken");
  ASSERT_EQ(inner.warnings.size(), mse::Report::kKeptPerKind);
  EXPECT_EQ(inner.warnings.front(), "f.ma line 0: no node 'n0'");  // the first ones, in full
  ASSERT_EQ(inner.suppressed.size(), 1u);
  EXPECT_EQ(inner.suppressed[0].count, 250u);

  // Taking a report over keeps both its messages and its counts; errors may become warnings.
  mse::Report outer;
  outer.warn("f.ma line 1: no node 'x'");
  outer.append(std::move(inner), true);
  EXPECT_EQ(outer.warnings.size(), mse::Report::kKeptPerKind + 1);  // the error, kept as a warning
  EXPECT_TRUE(outer.errors.empty());
  EXPECT_EQ(outer.suppressedCount(false), 251u);
  ASSERT_EQ(outer.suppressedLines().size(), 1u);
  EXPECT_EQ(outer.suppressedLines()[0].rfind("251 more warnings like: ", 0), 0u) << outer.suppressedLines()[0];
}

TEST_F(BoundedMessages, ARepeatedStatementOpensWithABoundedListAndItsCount) {
  TempDir dir;
  const size_t times = 200000;  // 3 MB
  const fs::path file = dir.write("rep.ma", repeated("", "setAttr \".a\" 1;\n", times));
  mse::Report r;
  ASSERT_TRUE(mse::openSceneFile(file.string(), r));
  EXPECT_EQ(r.warnings.size(), mse::Report::kKeptPerKind);
  EXPECT_NE(r.warnings.front().find("rep.ma line 3:"), std::string::npos) << r.warnings.front();
  ASSERT_EQ(r.suppressed.size(), 1u);
  EXPECT_EQ(r.suppressed[0].count, times - mse::Report::kKeptPerKind);

  std::string out;
  ASSERT_EQ(runTool({SKV_MAYASCENE, "info", file.string()}, out), 0);
  EXPECT_EQ(count(out, "no current node"), mse::Report::kKeptPerKind + 1);  // the kept ones and the kind
  EXPECT_NE(out.find("\"suppressed\": [{\"kind\": "), std::string::npos) << out.substr(out.size() - 300);
  EXPECT_NE(out.find("\"severity\": \"warning\", \"count\": " + std::to_string(times - mse::Report::kKeptPerKind)),
            std::string::npos);
  EXPECT_LT(out.size(), 64u * 1024);
}

TEST_F(BoundedMessages, ALaterValueOfAKeptPlugReplacesTheEarlierOne) {
  std::string body = "createNode transform -n \"t\";\n";
  std::string repeats;
  for (int i = 0; i < 1000; ++i) repeats += "setAttr \".madeUp\" " + std::to_string(i) + ";\n";
  repeats += "setAttr -l on \".madeUp\";\nsetAttr -l on \".madeUp\";\n";
  repeats += "setAttr \".other[3]\" 7;\n";
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  ASSERT_TRUE(ma::readMayaAsciiText(*scene, repeated(body, repeats, 1), "k.ma", r));
  const mse::Node* t = scene->findNode("t");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> kept;
  for (const auto& raw : t->rawAttrs()) kept.push_back(raw.path + " " + raw.text);
  EXPECT_EQ(kept, (std::vector<std::string>{".madeUp 999", ".madeUp -l on", ".other[3] 7"}));
}

TEST_F(BoundedMessages, KeptTextOfAHugeRepeatFollowsTheScene) {
  // Many distinct kept plugs take the indexed path; repeats of each still replace.
  std::string statements = "createNode transform -n \"t\";\n";
  for (int pass = 0; pass < 3; ++pass)
    for (int i = 0; i < 500; ++i)
      statements += "setAttr \".u" + std::to_string(i) + "\" " + std::to_string(pass) + ";\n";
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  ASSERT_TRUE(ma::readMayaAsciiText(*scene, repeated(statements, "", 0), "k.ma", r));
  const mse::Node* t = scene->findNode("t");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->rawAttrs().size(), 500u);
  EXPECT_EQ(t->rawAttrs()[0].path, ".u0");
  EXPECT_EQ(t->rawAttrs()[0].text, "2");
  EXPECT_EQ(t->rawAttrs()[499].text, "2");
}

TEST_F(BoundedMessages, AFileCutInsideItsHeaderFailsToOpen) {
  const std::string header = "//Maya ASCII 2016 scene\n//Name: cut.ma\n//Last modified: Mon\n";
  TempDir dir;
  for (size_t length : {6u, 7u, 8u, 12u, 16u, 30u}) {
    SCOPED_TRACE(length);
    const fs::path file = dir.write("cut.ma", header.substr(0, length));
    mse::Report r;
    EXPECT_FALSE(mse::openSceneFile(file.string(), r));
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].find("cut.ma line 1: file ends inside the header"), std::string::npos) << r.errors[0];
  }
  // A complete header line and statements open as before.
  const fs::path whole = dir.write("whole.ma", header + "requires maya \"2016\";\n");
  mse::Report r;
  EXPECT_TRUE(mse::openSceneFile(whole.string(), r));
}

TEST_F(BoundedMessages, ADirectoryIsSaidToBeOne) {
  TempDir dir;
  fs::create_directories(dir.path / "scene.ma");
  mse::Report r;
  EXPECT_FALSE(mse::openSceneFile((dir.path / "scene.ma").string(), r));
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].find("scene.ma: is a directory"), std::string::npos) << r.errors[0];
}

}  // namespace
