// skarvel-maya, the host side, against the exchange process it starts itself: results
// on success, one line on standard error and a non-zero exit on every failure.
#include "SlowRead.h"
#include "ToolTest.h"

#include <3DKiv.h>
#include <KivTools/WindowLookup.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <pty.h>
#include <thread>
#include <unistd.h>

TEST_F(ToolTest, ReadsAndWritesThroughTheExchangeProcessItStarts) {
  const std::string json = env.Path("files/scene.json");
  ToolRun read = Run({"read", SamplePath(), json});
  EXPECT_EQ(read.code, 0) << read.output;
  EXPECT_EQ(read.output, "") << "on a pipe only errors are printed";
  C3DIo loader(CFileNameSpec(CString::FromUtf8(json), 0), KIV_IO_QUIET, nullptr);
  std::unique_ptr<C3DScene> scene(loader.Load(nullptr));
  ASSERT_NE(scene, nullptr) << loader.GetLastError();
  EXPECT_GT(scene->GetNodeNbr(), 0u);

  // The second call reuses the running process.
  ASSERT_NE(FindWindowByClassName(kExchangeWindowClass), nullptr);
  ToolRun write = Run({"write", json, env.Path("files/back.ma")});
  EXPECT_EQ(write.code, 0) << write.output;
  EXPECT_EQ(env.ReadFile("files/back.ma").rfind("//Maya ASCII", 0), 0u);

  // A name ending in .mb gives a binary file, which reads back as the ASCII file does.
  ToolRun binary = Run({"write", json, env.Path("files/back.mb")});
  EXPECT_EQ(binary.code, 0) << binary.output;
  EXPECT_EQ(env.ReadFile("files/back.mb").rfind("FOR8", 0), 0u);
  auto readBack = [&](const char* maya, const char* out) -> std::unique_ptr<C3DScene> {
    ToolRun r = Run({"read", env.Path(maya), env.Path(out)});
    EXPECT_EQ(r.code, 0) << r.output;
    C3DIo io(CFileNameSpec(CString::FromUtf8(env.Path(out)), 0), KIV_IO_QUIET, nullptr);
    return std::unique_ptr<C3DScene>(io.Load(nullptr));
  };
  auto fromAscii = readBack("files/back.ma", "files/ascii.json");
  auto fromBinary = readBack("files/back.mb", "files/binary.json");
  ASSERT_NE(fromAscii, nullptr);
  ASSERT_NE(fromBinary, nullptr);
  EXPECT_GT(fromBinary->GetNodeNbr(), 0u);
  EXPECT_EQ(fromBinary->GetNodeNbr(), fromAscii->GetNodeNbr());
  EXPECT_EQ(env.ReadFile("files/binary.json"), env.ReadFile("files/ascii.json"));

  EXPECT_EQ(Run({"quit"}).code, 0);
  EXPECT_EQ(FindWindowByClassName(kExchangeWindowClass), nullptr);
  EXPECT_EQ(Run({"quit"}).code, 0) << "quit with nothing running";
}

TEST_F(ToolTest, EveryFailureIsOneLineAndANonZeroExit) {
  env.WriteFile("files/notes.ma", "just text\n");
  env.WriteFile("files/notes.txt", "just text\n");
  ASSERT_EQ(Run({"read", SamplePath(), env.Path("files/scene.json")}).code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  std::vector<Case> cases = {
      {{"read", env.Path("files/missing.ma"), env.Path("files/o.json")}, "file not found"},
      {{"read", env.Path("files/notes.txt"), env.Path("files/o.json")}, "not a Maya scene file"},
      {{"read", env.Path("files/notes.ma"), env.Path("files/o.json")}, "nothing convertible in the file"},
      {{"read", SamplePath(), env.Path("files/o.xyz")}, "unsupported output format"},
      {{"read", SamplePath(), env.Path("no/such/folder/o.json")}, "o.json"},
      {{"write", env.Path("files/missing.json"), env.Path("files/o.ma")}, "file not found"},
      {{"write", env.Path("files/scene.json"), env.Path("no/such/folder/o.ma")}, "output not written"},
      {{"write", env.Path("files/scene.json"), env.Path("files/o.fbx")}, "not a Maya scene file name"},
      {{"frobnicate"}, "(see --help)"},
  };
  // --maya chooses the program only when none runs: these come after a quit.
  const size_t running = cases.size();
  for (const char* version : {"2016", "2015", "2014", "2010"})
    if (access(DeliverablePath(version).c_str(), X_OK) != 0)
      cases.push_back({{"--maya", version, "read", SamplePath(), env.Path("files/o.json")},
                       "exchange process could not be started"});
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (i == running) {
      ASSERT_EQ(Run({"quit"}).code, 0);
    }
    const ToolRun run = Run(c.args);
    const std::string label = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    ASSERT_TRUE(run.code.has_value()) << label;
    EXPECT_NE(*run.code, 0) << label;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << label << ":\n" << run.output;
    EXPECT_EQ(run.output.rfind("skarvel-maya: ", 0), 0u) << label << ":\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << label << ":\n" << run.output;
  }
}

TEST_F(ToolTest, OnATerminalALongRequestShowsItIsWorking) {
  // The exchange process is kept busy by a slow read, so the tool's own request waits
  // behind it for as long as the test holds that read.
  SlowRead slow(env);
  ASSERT_TRUE(slow.Made());
  HWND window = nullptr;
  auto exchange = StartServing(&window);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(slow.Start(window));

  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0) << std::strerror(errno);
  ExchangeChild tool(env, ToolPath(), {"read", SamplePath(), env.Path("files/scene.json")}, {}, slave);
  ASSERT_TRUE(tool.Started()) << tool.StartError();
  close(slave);
  std::this_thread::sleep_for(std::chrono::milliseconds(2300));
  ASSERT_TRUE(slow.Release());
  EXPECT_EQ(slow.Outcome(), ExOutcome::kFailed);
  EXPECT_EQ(tool.WaitExit(kRequestTimeoutMs), 0) << tool.Output();

  std::string shown;
  char buf[4096];
  fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) shown.append(buf, static_cast<size_t>(n));
  close(master);
  EXPECT_NE(shown.find("reading demo_scene.ma ... 1 s"), std::string::npos) << shown;
  // The progress line is cleared at the end: nothing of it stays on the terminal but the
  // summary that follows it.
  EXPECT_NE(shown.find("\r\033[Kread demo_scene.ma: 3 meshes"), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() >= 2 ? shown.size() - 2 : 0), "\r\n") << shown;
  EXPECT_NE(env.ReadFile("files/scene.json").find("\"nodes\""), std::string::npos);
  QuitAndExpectZero(*exchange, window);
}

// The colour display command is chosen by Maya version: every version built writes the
// display settings of a mesh with vertex colours on its shape.
TEST_F(ToolTest, EveryVersionWritesTheColourDisplayOfAColouredMesh) {
  C3DScene scene;
  C3DGeomObject* geometry = new C3DGeomObject();
  geometry->GetPointList()->Resize(4);
  (*geometry->GetPointList())[1].Set(1, 0, 0);
  (*geometry->GetPointList())[2].Set(1, 1, 0);
  (*geometry->GetPointList())[3].Set(0, 1, 0);
  const int corners[] = {0, 1, 2, 3};
  geometry->GetFaceList()->AddFace(corners, 4);
  auto* colours = new CVCChannel();
  colours->GetVCPointList()->Resize(1);
  (*colours->GetVCPointList())[0].SetColor(1.0f, 0.0f, 0.0f, 1.0f, 255.0f);
  const int zero[] = {0, 0, 0, 0};
  colours->GetVCFaceList()->AddFace(zero, 4);
  colours->GetCustomData()->SetString(0x4D59434Eu, CString(u"paint"));  // MYCN
  geometry->AddChannel(colours);
  C3DSceneNode* node = new C3DSceneNode();
  node->SetObject(geometry, true);
  node->SetName(CString(u"quad"));
  scene.AddNode(nullptr, node);
  const std::string json = env.Path("files/coloured.json");
  C3DIo saver(CFileNameSpec(CString::FromUtf8(json), 0), KIV_IO_QUIET, nullptr);
  ASSERT_TRUE(saver.Save(true, &scene));

  int built = 0;
  for (const char* version : {"2016", "2015", "2014", "2010"}) {
    if (access(DeliverablePath(version).c_str(), X_OK) != 0) continue;
    ++built;
    if (FindWindowByClassName(kExchangeWindowClass)) ASSERT_EQ(Run({"quit"}).code, 0);
    const std::string out = env.Path(std::string("files/coloured") + version + ".ma");
    const ToolRun write = Run({"--maya", version, "write", json, out});
    ASSERT_EQ(write.code, 0) << version << ": " << write.output;
    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind(std::string("//Maya ASCII ") + version + " scene", 0), 0u) << version;
    for (const char* line : {"setAttr \".clst[0].clsn\" -type \"string\" \"paint\";", "setAttr \".dcol\" yes;",
                             "setAttr \".dcc\" -type \"string\" \"Diffuse\";", "setAttr \".materialBlend\" 3;"})
      EXPECT_NE(text.find(line), std::string::npos) << version << ": " << line;
  }
  EXPECT_GE(built, 1);
}
