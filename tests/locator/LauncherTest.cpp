// The real deliverable starting up: its launcher loads the host libraries through the
// locator, or by the default search, before the program proper.
#include "ExchangeHarness.h"

#include <ExchangeClient.h>
#include <KivTools/WindowLookup.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

constexpr DWORD kStartMs = 30000;
const char* const kHostLibraries[] = {"KivTools.Skv.12.so", "BitmapKiv.Skv.12.so", "3DKiv.Skv.12.so"};
constexpr const char* kSetupMessage = "Skarvel incorrectly setup.\nPlease reinstall the application.";

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? std::string(real) : path;
}

// The folder each mapped file of that name was loaded from.
std::vector<std::string> MappedFrom(pid_t pid, const std::string& fileName) {
  std::istringstream maps(ReadText("/proc/" + std::to_string(pid) + "/maps"));
  std::vector<std::string> folders;
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    if (path.size() <= fileName.size() || path.compare(path.size() - fileName.size(), fileName.size(), fileName) != 0 ||
        path[path.size() - fileName.size() - 1] != '/')
      continue;
    const std::string folder = RealPath(path.substr(0, path.size() - fileName.size() - 1));
    if (folders.empty() || folders.back() != folder) folders.push_back(folder);
  }
  return folders;
}

// Starts, must open its window, and ends with code 0 on the quit request.
void StartAndQuit(ExchangeProcess& process, const std::string& program, const std::string& output,
                  const std::function<void(pid_t)>& whileRunning = {}) {
  ASSERT_TRUE(process.Start(program, output));
  HWND window = process.WaitForWindow(kStartMs);
  ASSERT_NE(window, nullptr) << ReadText(output);
  if (whileRunning) whileRunning(process.Pid());
  CString message;
  EXPECT_EQ(ExRequestQuit(window, &message, kStartMs), ExOutcome::kOk) << message.ToUtf8();
  int status = 0;
  ASSERT_TRUE(process.WaitExit(kStartMs, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status << "\n" << ReadText(output);
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(env.Root().empty()); }

  // An installation without the host libraries, and a host directory that has them.
  void StageInstallation() {
    app = env.Path("app");
    host = env.Path("host");
    ASSERT_EQ(mkdir(app.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(host.c_str(), 0700), 0);
    for (const std::string& name : ListDir(BinDir())) {
      const bool hostLibrary = std::find(std::begin(kHostLibraries), std::end(kHostLibraries), name) != std::end(kHostLibraries);
      const bool part = name == "trabble2016" || name == "trabble2016.so" ||
                        (name.rfind("lib", 0) == 0 && name.size() > 3 && name.compare(name.size() - 3, 3, ".so") == 0);
      if (hostLibrary) {
        ASSERT_TRUE(PlaceFile(BinDir() + "/" + name, host + "/" + name)) << name;
      }
      if (part) {
        ASSERT_TRUE(PlaceFile(BinDir() + "/" + name, app + "/" + name)) << name;
      }
    }
  }

  ExchangeEnv env;
  std::string app, host;
};

}  // namespace

TEST_F(LauncherTest, HostLibrariesBesideTheProgramStartIt) {
  struct Case {
    const char* name;
    std::string registry;  // empty: no entry
    size_t messages;       // one per host library when the directory does not exist
  } cases[] = {
      {"no registry entry", "", 0},
      {"registry directory does not exist", env.Path("not-installed"), 3},
      {"registry value longer than its buffer", "/" + std::string(400, 'x'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.SetHostDirectory(c.registry.empty() ? nullptr : c.registry.c_str());
    unlink(env.LogPath("trabble2016").c_str());
    const std::string output = env.Path(std::string("output-") + c.name);
    ExchangeProcess process;
    StartAndQuit(process, ExchangeProgram("2016"), output);
    EXPECT_EQ(CountOf(ReadText(output), kSetupMessage), c.messages) << ReadText(output);
    EXPECT_EQ(CountOf(ReadText(env.LogPath("trabble2016")), std::string("message box: ") + kSetupMessage), c.messages);
  }
}

TEST_F(LauncherTest, HostLibrariesComeFromTheRegistryDirectory) {
  StageInstallation();
  for (const std::string& value : {host, host + "/"}) {
    SCOPED_TRACE(value);
    env.SetHostDirectory(value.c_str());
    const std::string output = env.Path("output");
    unlink(output.c_str());
    ExchangeProcess process;
    StartAndQuit(process, app + "/trabble2016", output, [&](pid_t pid) {
      for (const char* name : kHostLibraries)
        EXPECT_EQ(MappedFrom(pid, name), std::vector<std::string>{RealPath(host)}) << name;
      EXPECT_EQ(MappedFrom(pid, "trabble2016.so"), std::vector<std::string>{RealPath(app)});
    });
    EXPECT_EQ(ReadText(output).find("incorrectly"), std::string::npos);
  }
}

TEST_F(LauncherTest, HostLibraryFoundNowhereEndsWithOneMessage) {
  StageInstallation();
  for (const char* name : kHostLibraries) unlink((host + "/" + name).c_str());
  env.SetHostDirectory(host.c_str());
  const std::string output = env.Path("output");
  ExchangeProcess process;
  ASSERT_TRUE(process.Start(app + "/trabble2016", output));
  int status = 0;
  ASSERT_TRUE(process.WaitExit(kStartMs, &status));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "wait status " << status;
  const std::string text = ReadText(output);
  EXPECT_EQ(CountOf(text, "\n"), 1u) << text;
  EXPECT_NE(text.find("KivTools.Skv.12.so"), std::string::npos) << text;
  EXPECT_EQ(text.rfind("trabble2016: ", 0), 0u) << text;
  EXPECT_EQ(FindWindowByClassName(u"SkarvelMayaWindow12.75"), nullptr);
}
