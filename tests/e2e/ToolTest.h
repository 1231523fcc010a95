// Fixture of the skarvel-maya tests: the tool run in the isolated environment, and the
// exchange process it starts ended after each test.
#pragma once

#include "ExchangeTest.h"

#include <KivTools/WindowLookup.h>

#include <optional>
#include <string>
#include <vector>

struct ToolRun {
  std::optional<int> code;
  std::string output;
};

inline std::string ToolPath() { return std::string(SKV_BIN_DIR) + "/skarvel-maya"; }

class ToolTest : public ExchangeTest {
 protected:
  ToolRun Run(const std::vector<std::string>& args) {
    ExchangeChild tool(env, ToolPath(), args);
    EXPECT_TRUE(tool.Started()) << tool.StartError();
    ToolRun run;
    run.code = tool.WaitExit(kRequestTimeoutMs);
    run.output = tool.Output();
    return run;
  }
  void TearDown() override {
    // The exchange process it started ends with the quit; nothing outlives the test.
    if (FindWindowByClassName(kExchangeWindowClass)) {
      EXPECT_EQ(Run({"quit"}).code, 0);
    }
  }
};
