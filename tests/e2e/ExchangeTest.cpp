#include "ExchangeTest.h"

#include <ExchangeClient.h>
#include <skwin/Ini.h>

#include <unistd.h>

std::string SamplePath() { return std::string(SKV_SAMPLES_DIR) + "/demo_scene.ma"; }

void ExchangeTest::SetUp() {
  if (access(DeliverablePath("2016").c_str(), X_OK) != 0) GTEST_SKIP() << "trabble2016 is not part of this build";
  env.WriteFile("registry.ini", "[SOFTWARE\\Drevalis\\Skarvel]\nDIR=" + std::string(SKV_BIN_DIR) + "\n");
}

std::unique_ptr<ExchangeChild> ExchangeTest::Start(const std::vector<std::string>& args, const std::string& version,
                                                   const std::vector<std::string>& extraEnv) {
  auto child = std::make_unique<ExchangeChild>(env, DeliverablePath(version), args, extraEnv);
  EXPECT_TRUE(child->Started()) << child->StartError();
  return child;
}

std::unique_ptr<ExchangeChild> ExchangeTest::StartServing(HWND* window, const std::vector<std::string>& args,
                                                          const std::vector<std::string>& extraEnv) {
  auto child = Start(args, "2016", extraEnv);
  *window = child->WaitForWindow(kWindowTimeoutMs);
  EXPECT_NE(*window, nullptr) << "no exchange window; output:\n" << child->Output() << "\nlog:\n" << env.LogText();
  return child;
}

void ExchangeTest::QuitAndExpectZero(ExchangeChild& child, HWND window) {
  CString message;
  EXPECT_EQ(ExRequestQuit(window, &message, kRequestTimeoutMs), ExOutcome::kOk) << message.ToUtf8();
  EXPECT_EQ(child.WaitExit(kExitTimeoutMs), 0) << child.Output();
}

std::optional<std::string> ExchangeTest::SettingsValue(const std::string& key) const {
  skwin::IniFile ini;
  std::string error;
  if (!skwin::IniFile::Load(env.Path("config/Drevalis/Trabble.ini"), &ini, &error)) {
    ADD_FAILURE() << error;
    return std::nullopt;
  }
  return ini.Get("settings", key);
}
