// What a read request leaves behind in the real exchange process, and how the process
// takes its plug-in directory argument.
#include "ExchangeTest.h"

#include <3DKiv.h>
#include <ExchangeClient.h>

#include <filesystem>
#include <memory>

TEST_F(ExchangeTest, ReadfileIsEmptyAfterEveryRead) {
  env.WriteFile("files/notes.ma", "just some text, not a scene\n");
  env.WriteFile("files/cut.ma", "//Maya ASCII 2016 scene\ncreateNode transform -n \"cut");
  std::filesystem::create_directories(env.Path("files/folder.ma"));
  struct Case {
    const char* name;
    std::string path;
    ExOutcome outcome;
  } cases[] = {
      {"a scene with geometry", SamplePath(), ExOutcome::kOk},
      {"a file that does not exist", env.Path("files/missing.ma"), ExOutcome::kFailed},
      {"a file that is not a Maya scene", env.Path("files/notes.ma"), ExOutcome::kFailed},
      {"a scene cut off in a statement", env.Path("files/cut.ma"), ExOutcome::kFailed},
      {"a folder", env.Path("files/folder.ma"), ExOutcome::kFailed},
  };
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  for (const auto& c : cases) {
    C3DScene* scene = nullptr;
    CString message;
    EXPECT_EQ(ExRequestRead(window, CString::FromUtf8(c.path), &scene, &message, kRequestTimeoutMs), c.outcome)
        << c.name << ": " << message.ToUtf8();
    delete scene;
    // Emptied, not deleted: the crash hook reads an empty value as "no read running".
    EXPECT_EQ(SettingsValue("readfile"), std::optional<std::string>("")) << c.name;
  }
  QuitAndExpectZero(*child, window);
}

TEST_F(ExchangeTest, PluginDirectoryArgumentLosesItsQuotesAndMustBeAFolder) {
  const std::string plugins = env.Path("files/plug ins");
  std::filesystem::create_directories(plugins);
  env.WriteFile("files/plugin.txt", "a file");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool used;
  } cases[] = {
      {"quoted folder", {"\"" + plugins + "\""}, true},
      {"quotes inside", {env.Path("files/\"plug\" ins\"")}, true},
      {"bare folder", {plugins}, true},
      {"quoted file", {"\"" + env.Path("files/plugin.txt") + "\""}, false},
      {"missing folder", {env.Path("files/none")}, false},
      {"only quotes", {"\"\""}, false},
      {"no argument", {}, false},
  };
  const std::string line = "plug-ins: directory " + plugins + "\n";
  for (const auto& c : cases) {
    std::filesystem::remove(env.Path("exchange.log"));
    HWND window = nullptr;
    auto child = StartServing(&window, c.args);
    ASSERT_NE(window, nullptr) << c.name;
    QuitAndExpectZero(*child, window);
    const std::string log = env.LogText();
    EXPECT_EQ(log.find("plug-ins: directory") != std::string::npos, c.used) << c.name << "\n" << log;
    if (c.used) {
      EXPECT_NE(log.find(line), std::string::npos) << c.name << "\n" << log;
    }
  }
}
