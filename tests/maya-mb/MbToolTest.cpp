// mayascene save X.ma Y.mb writes a Maya binary file that opens to the same scene.
#include "CorpusFiles.h"
#include "MbSceneDiff.h"

#include "engine/Report.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

int runTool(const std::vector<std::string>& args) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(MbTool, SaveWithABinaryNameWritesBinary) {
  const auto source = mbtest::corpusDir() / "trash.ma";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "corpus not found at " << mbtest::corpusDir();
  mse::setLogEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("skv-mb-tool-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string out = (dir / "trash.mb").string(), ascii = (dir / "trash.ma").string();
  ASSERT_EQ(runTool({SKV_MAYASCENE, source.string(), out}), 2);  // no command: usage
  ASSERT_EQ(runTool({SKV_MAYASCENE, "save", source.string(), out}), 0);
  ASSERT_EQ(runTool({SKV_MAYASCENE, "save", source.string(), ascii}), 0);
  EXPECT_EQ(mbtest::readFile(out).substr(0, 4), "FOR8");
  EXPECT_EQ(mbtest::readFile(ascii).substr(0, 13), "//Maya ASCII ");
  std::string err;
  auto viaBinary = mbtest::loadFile(out, err);
  ASSERT_TRUE(viaBinary) << err;
  auto viaAscii = mbtest::loadFile(ascii, err);
  ASSERT_TRUE(viaAscii) << err;
  EXPECT_NE(viaBinary->findNode("Trash_geoShape"), nullptr);
  // Startup nodes get new uuids in every process; compare the file's own nodes.
  std::vector<std::string> real;
  for (auto& d : mbtest::diffScenes(*viaBinary, *viaAscii, 1000))
    if (d.find("uuid differs") == std::string::npos || d.find("Trash") != std::string::npos) real.push_back(d);
  EXPECT_TRUE(real.empty()) << real.front();
  std::filesystem::remove_all(dir);
}
