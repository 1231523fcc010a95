// mayascene info: the JSON summary of a scene (every instance path of a mesh included),
// and a non-zero exit with the error when the open fails.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using skvtest::runTool;

struct TempFile {
  std::filesystem::path path;
  TempFile(const std::string& name, const std::string& text)
      : path(std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)) {
    std::ofstream(path, std::ios::binary) << text;
  }
  ~TempFile() { std::filesystem::remove(path); }
};

TEST(MayasceneTool, InfoSummarisesTheScene) {
  TempFile f("inst.ma",
             "//Maya ASCII 2017ff04 scene\n"
             "createNode transform -n \"a\";\ncreateNode mesh -n \"shape\" -p \"a\";\n"
             "createNode transform -n \"b\";\nparent -s -nc -r -add \"|a|shape\" \"b\";\n"
             "createNode lambert -n \"m\";\nmadeUp 1;\n"
             "connectAttr \"|a|shape.iog\" \":initialShadingGroup.dsm\" -na;\n");
  std::string out;
  ASSERT_EQ(runTool({SKV_MAYASCENE, "info", f.path.string()}, out), 0) << out;
  EXPECT_NE(out.find("\"version\": \"2017ff04\""), std::string::npos) << out;
  EXPECT_NE(out.find("\"mesh\": 1"), std::string::npos) << out;
  EXPECT_NE(out.find("\"meshes\": [\"|a|shape\", \"|b|shape\"]"), std::string::npos) << out;
  EXPECT_NE(out.find("unknown command 'madeUp'"), std::string::npos) << out;
  EXPECT_NE(out.find("\"errors\": []"), std::string::npos) << out;
}

TEST(MayasceneTool, InfoListsTheReferences) {
  const std::string shot = std::string(SKV_MA_FIXTURES) + "/references/scenes/missing.ma";
  std::string out;
  ASSERT_EQ(runTool({SKV_MAYASCENE, "info", shot}, out), 0) << out;
  EXPECT_NE(out.find("\"references\": [{\"node\": \"goneRN\", \"namespace\": \"gone\", \"path\": "
                     "\"C:/nowhere/vanished.ma\", \"found\": \"\", \"depth\": 1, \"loaded\": false, \"nodes\": 0}]"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("|goneRNfosterParent1|gone:extraShape"), std::string::npos) << out;
}

TEST(MayasceneTool, FailedOpenExitsNonZeroWithTheError) {
  TempFile cut("cut.ma", "//Maya ASCII 2016 scene\ncreateNode transform -n \"a\";\n\tsetAttr \".t\" -type \"double3\" 1 2");
  TempFile notMaya("text.ma", "hello;\n");
  struct Case { const TempFile* f; const char* problem; } cases[] = {
      {&cut, " line 3: file ends inside a statement"}, {&notMaya, ": not a Maya scene file"}};
  for (const Case& c : cases) {
    std::string out;
    EXPECT_NE(runTool({SKV_MAYASCENE, "info", c.f->path.string()}, out), 0) << out;
    EXPECT_NE(out.find("\"errors\": [\""), std::string::npos) << out;
    EXPECT_NE(out.find(c.f->path.filename().string() + c.problem), std::string::npos) << out;
  }
}

}  // namespace
