// What skarvel-maya tells a person or a script: why a read gave nothing, a summary of a
// finished request (silenced with --quiet, as JSON with --json), and a crash of the
// exchange process reported once, without sending the request again.
#include "ExchangeTest.h"

#include "BigScenes.h"

#include <KivTools/WindowLookup.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pty.h>
#include <thread>
#include <unistd.h>

namespace {

struct ToolRun {
  std::optional<int> code;
  std::string output;
};

std::string ToolPath() { return std::string(SKV_BIN_DIR) + "/skarvel-maya"; }

size_t CrashFolders(const IsolatedEnv& env) {
  std::error_code ec;
  size_t n = 0;
  for (std::filesystem::directory_iterator it(env.Path("state/Skarvel/crash"), ec), end; !ec && it != end;
       it.increment(ec))
    ++n;
  return n;
}

}  // namespace

class ToolReportingTest : public ExchangeTest {
 protected:
  ToolRun Run(const std::vector<std::string>& args, int errorFd = -1) {
    ExchangeChild tool(env, ToolPath(), args, {}, errorFd);
    EXPECT_TRUE(tool.Started()) << tool.StartError();
    ToolRun run;
    run.code = tool.WaitExit(kRequestTimeoutMs);
    run.output = tool.Output();
    return run;
  }
  // The tool's standard error on a terminal.
  std::string RunOnTerminal(const std::vector<std::string>& args, std::optional<int>* code) {
    int master = -1, slave = -1;
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
      ADD_FAILURE() << std::strerror(errno);
      return {};
    }
    ToolRun run = Run(args, slave);
    close(slave);
    *code = run.code;
    std::string shown;
    char buf[4096];
    fcntl(master, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) shown.append(buf, static_cast<size_t>(n));
    close(master);
    return shown;
  }
  void TearDown() override {
    if (FindWindowByClassName(kExchangeWindowClass)) {
      EXPECT_EQ(Run({"quit"}).code, 0);
    }
  }
};

TEST_F(ToolReportingTest, AReadThatGivesNothingSaysWhy) {
  std::string random(3000, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919u + 13u) % 251u);
  env.WriteFile("files/random.ma", random);
  env.WriteFile("files/cut.ma",
                "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncreateNode transform -n \"t\";\n"
                "setAttr \".t\" -type \"double3\" 1 2");
  env.WriteFile("files/header.ma", "//Maya A");
  env.WriteFile("files/anim.ma",
                "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncreateNode joint -n \"j1\";\n"
                "createNode joint -n \"j2\" -p \"j1\";\ncreateNode animCurveTL -n \"c1\";\n"
                "\tsetAttr -s 2 \".ktv[0:1]\"  1 0 10 5;\ncreateNode animCurveTA -n \"c2\";\n"
                "connectAttr \"c1.o\" \"j1.tx\";\nconnectAttr \"c2.o\" \"j2.rx\";\n");
  env.WriteFile("files/hidden.ma",
                "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncreateNode transform -n \"box\";\n"
                "createNode mesh -n \"boxShape\" -p \"box\";\n\tsetAttr \".v\" no;\n"
                "createNode polyCube -n \"polyCube1\";\nconnectAttr \"polyCube1.out\" \"boxShape.i\";\n");
  env.WriteFile("files/reference.ma",
                "//Maya ASCII 2016 scene\nfile -rdi 1 -ns \"deer\" -rfn \"deerRN\" \"C:/Users/x/assets/deer.ma\";\n"
                "file -r -ns \"deer\" -dr 1 -rfn \"deerRN\" \"C:/Users/x/assets/deer.ma\";\nrequires maya \"2016\";\n"
                "createNode reference -n \"deerRN\";\n");
  env.WriteFile("files/empty.ma", "//Maya ASCII 2016 scene\nrequires maya \"2016\";\n");
  struct Case {
    const char* file;
    const char* says;
  } cases[] = {
      {"random.ma", "nothing convertible in the file: not a Maya scene file"},
      {"cut.ma", "nothing convertible in the file: cut off or damaged: line 4: file ends inside a statement"},
      {"header.ma", "nothing convertible in the file: cut off or damaged: line 1: file ends inside the header"},
      {"anim.ma", "nothing convertible in the file: only animation curves and joints"},
      {"hidden.ma", "nothing convertible in the file: its mesh is hidden"},
      {"reference.ma", "nothing convertible in the file: 1 reference not found: deer.ma"},
      {"empty.ma", "nothing convertible in the file: the scene is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ToolRun run = Run({"read", env.Path(std::string("files/") + c.file), env.Path("files/o.json")});
    ASSERT_TRUE(run.code.has_value());
    EXPECT_NE(*run.code, 0);
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  }
}

TEST_F(ToolReportingTest, AFinishedRequestIsSummarisedOnATerminalQuietlyOrAsJson) {
  const std::string json = env.Path("files/scene.json");
  std::optional<int> code;
  const std::string shown = RunOnTerminal({"read", SamplePath(), json}, &code);
  EXPECT_EQ(code, 0) << shown;
  EXPECT_NE(shown.find("read demo_scene.ma: 3 meshes, 36 triangles, 3 materials, 0 textures\r\n"), std::string::npos)
      << shown;

  const std::string quiet = RunOnTerminal({"--quiet", "write", json, env.Path("files/back.ma")}, &code);
  EXPECT_EQ(code, 0) << quiet;
  EXPECT_EQ(quiet.find("wrote"), std::string::npos) << quiet;
  EXPECT_EQ(RunOnTerminal({"write", json, env.Path("files/back.ma")}, &code).find("wrote back.ma: 3 meshes"), 0u);

  // A mesh whose history cannot be evaluated reads without polygons, and the summary says
  // which node type is to blame.
  env.WriteFile("files/blocked.ma",
                "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncreateNode transform -n \"box\";\n"
                "createNode mesh -n \"boxShape\" -p \"box\";\ncreateNode polyCube -n \"polyCube1\";\n"
                "createNode skvNoSuchModifier -n \"mod1\";\nconnectAttr \"polyCube1.out\" \"mod1.ip\";\n"
                "connectAttr \"mod1.out\" \"boxShape.i\";\n");
  ToolRun run = Run({"--json", "read", env.Path("files/blocked.ma"), env.Path("files/blocked.json")});
  EXPECT_EQ(run.code, 0) << run.output;
  const nlohmann::json summary = nlohmann::json::parse(run.output, nullptr, false);
  ASSERT_FALSE(summary.is_discarded()) << run.output;
  EXPECT_EQ(summary["ok"], true);
  EXPECT_EQ(summary["meshes"], 1);
  EXPECT_EQ(summary["meshesWithoutPolygons"], 1);
  EXPECT_EQ(summary["unevaluatedNodeTypes"], nlohmann::json::array({"skvNoSuchModifier"})) << run.output;

  // A failure is one JSON line for the script and the usual line on standard error.
  run = Run({"--json", "read", env.Path("files/missing.ma"), env.Path("files/o.json")});
  EXPECT_NE(run.code, 0);
  EXPECT_NE(run.output.find("\"ok\":false"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("skarvel-maya: "), std::string::npos) << run.output;
}

TEST_F(ToolReportingTest, ACrashDuringAReadIsReportedOnceAndNotRetried) {
  const std::string big = env.Path("files/big.ma");
  ASSERT_TRUE(WriteBigMayaAscii(big, 300000));
  HWND window = nullptr;
  auto exchange = StartServing(&window);
  ASSERT_NE(window, nullptr);

  ExchangeChild tool(env, ToolPath(), {"read", big, env.Path("files/big.json")});
  ASSERT_TRUE(tool.Started()) << tool.StartError();
  // The crash mark names the file once the exchange process is inside the read.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (SettingsValue("readfile").value_or("").find("big.ma") == std::string::npos &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_NE(SettingsValue("readfile").value_or("").find("big.ma"), std::string::npos) << "the read never started";
  ASSERT_EQ(kill(exchange->Pid(), SIGSEGV), 0);

  const std::optional<int> code = tool.WaitExit(kRequestTimeoutMs);
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
  const std::string out = tool.Output();
  EXPECT_NE(out.find("the exchange process crashed reading " + big + " (crash report: "), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  EXPECT_EQ(CrashFolders(env), 1u) << "the file was read once";
  EXPECT_EQ(FindWindowByClassName(kExchangeWindowClass), nullptr) << "no second process was started for it";
}
