// A machine-wide registry and a process log of the test's own, so that the locator reads
// only what a test wrote and its message box can be read back.
#pragma once

#include "ScratchFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class LocatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(scratch.Root().empty());
    setenv("SKARVEL_MACHINE_REGISTRY", scratch.Path("registry.ini").c_str(), 1);
    setenv("SKARVEL_LOG", scratch.Path("process.log").c_str(), 1);
  }

  // The registry entry of the host directory, written as the installer would.
  void SetHostDirectory(const std::string& directory) {
    WriteText(scratch.Path("registry.ini"), "[SOFTWARE\\Drevalis\\Skarvel]\nDIR=" + directory + "\n");
  }
  std::string Log() const { return ReadText(scratch.Path("process.log")); }
  static constexpr const char* kSetupMessage =
      "message box: Skarvel incorrectly setup.\nPlease reinstall the application.";

  ScratchDir scratch;
};
