// Fixture of the end-to-end tests: an isolated environment, laid out as an installation
// (the registry names the folder of the deliverables as the host's), and the exchange
// processes started in it.
#pragma once

#include "ExchangeChild.h"
#include "IsolatedEnv.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the deliverable of a version; fails the test when it cannot be started.
  std::unique_ptr<ExchangeChild> Start(const std::vector<std::string>& args = {}, const std::string& version = "2016",
                                       const std::vector<std::string>& extraEnv = {});
  // Starts the deliverable of 2016 and waits for its window.
  std::unique_ptr<ExchangeChild> StartServing(HWND* window, const std::vector<std::string>& args = {},
                                              const std::vector<std::string>& extraEnv = {});
  // Sends the quit request and expects the process to end with exit code 0.
  void QuitAndExpectZero(ExchangeChild& child, HWND window);

  // A value of the per-user profile section "settings", or nothing when it is not there.
  std::optional<std::string> SettingsValue(const std::string& key) const;

  IsolatedEnv env;
};

// Timeouts generous enough for a loaded machine and the sanitizer build.
inline constexpr unsigned kWindowTimeoutMs = 20000;
inline constexpr unsigned kExitTimeoutMs = 10000;
// Bounds a request the test expects to finish.
inline constexpr DWORD kRequestTimeoutMs = 60000;

std::string SamplePath();
