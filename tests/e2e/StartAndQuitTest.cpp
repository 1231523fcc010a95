// The life of the real exchange process: one instance per user, the quit request, and
// exit code 0 whichever way it ends.
#include "ExchangeTest.h"
#include "SlowRead.h"

#include <3DKiv.h>
#include <ExchangeClient.h>
#include <ExchangeProtocol.h>
#include <skwin/Platform.h>

#include <future>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string SocketPath(const IsolatedEnv& env) { return env.Path("run/skarvel/SkarvelMayaWindow12.75"); }

// A read of the bundled sample, which has geometry.
void ExpectSampleRead(HWND window) {
  C3DScene* scene = nullptr;
  CString message;
  ASSERT_EQ(ExRequestRead(window, CString::FromUtf8(SamplePath()), &scene, &message, kRequestTimeoutMs), ExOutcome::kOk)
      << message.ToUtf8();
  std::unique_ptr<C3DScene> owned(scene);
  ASSERT_NE(scene, nullptr);
  EXPECT_GT(scene->GetNodeNbr(), 0u);
}

std::vector<std::string> BuiltVersions() {
  std::vector<std::string> versions;
  std::stringstream list(SKV_MAYA_VERSIONS);
  for (std::string v; std::getline(list, v, ',');)
    if (!v.empty()) versions.push_back(v);
  return versions;
}

}  // namespace

TEST_F(ExchangeTest, SecondStartExitsAtOnceAndLeavesTheFirstServing) {
  HWND window = nullptr;
  auto first = StartServing(&window);
  ASSERT_NE(window, nullptr);
  const ino_t socket = InodeOf(SocketPath(env));
  ASSERT_NE(socket, 0u);

  auto second = Start();
  EXPECT_EQ(second->WaitExit(kExitTimeoutMs), 0) << second->Output();
  // At once: long before the idle watchdog could have ended it.
  EXPECT_LT(second->LifetimeMs(), 10000u);

  EXPECT_TRUE(first->Running());
  EXPECT_EQ(InodeOf(SocketPath(env)), socket) << "the first instance's window was replaced";
  ExpectSampleRead(window);
  QuitAndExpectZero(*first, window);
}

TEST_F(ExchangeTest, QuitRequestIsAnsweredThenTheProcessEnds) {
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  ExpectSampleRead(window);
  QuitAndExpectZero(*child, window);
  EXPECT_LT(child->LifetimeMs(), 15000u) << "ended by the watchdog, not by the quit request";
  EXPECT_EQ(InodeOf(SocketPath(env)), 0u) << "the window socket outlived the process";
  EXPECT_EQ(FindWindowByClassName(kExchangeWindowClass), nullptr);
}

TEST_F(ExchangeTest, ARequestQueuedBeforeTheQuitIsStillHandled) {
  // A slow read holds the process while a read and a quit queue up behind it; once it
  // is let go, both are answered and the process ends.
  SlowRead slow(env);
  ASSERT_TRUE(slow.Made());
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(slow.Start(window));
  auto queuedRead = std::async(std::launch::async, [&] {
    C3DScene* scene = nullptr;
    CString message;
    const ExOutcome r = ExRequestRead(window, CString::FromUtf8(SamplePath()), &scene, &message, kRequestTimeoutMs);
    const bool hasNodes = scene && scene->GetNodeNbr() > 0;
    delete scene;
    return r == ExOutcome::kOk && hasNodes;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto quit = std::async(std::launch::async, [&] {
    CString message;
    return ExRequestQuit(window, &message, kRequestTimeoutMs);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(slow.Release()) << "the read is not waiting on its file";
  EXPECT_EQ(slow.Outcome(), ExOutcome::kFailed);
  EXPECT_EQ(quit.get(), ExOutcome::kOk);
  EXPECT_TRUE(queuedRead.get()) << "the read queued before the quit was dropped";
  EXPECT_EQ(child->WaitExit(kExitTimeoutMs), 0) << child->Output();
}

TEST_F(ExchangeTest, OnlyTheWholePointerSizedCodeSevenQuits) {
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  // 7 in the low half only: an unknown request, answered with an error.
  COPYDATASTRUCT cds{(static_cast<ULONG_PTR>(1) << 32) | EX_REQUEST_QUIT, 0, nullptr};
  SkvCopyDataAnswer reply;
  ASSERT_TRUE(SkvSendCopyData(window, nullptr, &cds, &reply, kRequestTimeoutMs)) << reply.error;
  ExAnswer answer;
  std::string why;
  ASSERT_TRUE(ExDecodeAnswer(reply.data.data(), reply.data.size(), &answer, &why)) << why;
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.message.ToUtf8(), "malformed request: unknown request code");
  EXPECT_FALSE(child->WaitExit(1500)) << "the process ended on a code that is not the quit code";
  ExpectSampleRead(window);
  QuitAndExpectZero(*child, window);
}

TEST_F(ExchangeTest, StartUpThatCannotCreateTheWindowExitsWithZero) {
  struct Case {
    const char* name;
    void (*prepare)(const IsolatedEnv&);
    const char* logged;
  } cases[] = {
      {"window folder open to other users",
       [](const IsolatedEnv& e) {
         mkdir(e.Path("run/skarvel").c_str(), 0755);
         chmod(e.Path("run/skarvel").c_str(), 0755);
       },
       "lets other users in"},
      {"something else where the window socket goes",
       [](const IsolatedEnv& e) {
         mkdir(e.Path("run/skarvel").c_str(), 0700);
         e.WriteFile("run/skarvel/SkarvelMayaWindow12.75", "not a socket");
       },
       "is not a window socket"},
  };
  for (const auto& c : cases) {
    IsolatedEnv own;
    own.WriteFile("registry.ini", env.ReadFile("registry.ini"));
    c.prepare(own);
    ExchangeChild child(own, DeliverablePath("2016"));
    ASSERT_TRUE(child.Started()) << child.StartError();
    EXPECT_EQ(child.WaitExit(kExitTimeoutMs), 0) << c.name << "\n" << child.Output();
    EXPECT_NE(own.LogText().find(c.logged), std::string::npos) << c.name << "\n" << own.LogText();
    EXPECT_EQ(own.ReadFile("run/skarvel/SkarvelMayaWindow12.75") == "not a socket",
              std::string(c.logged) == "is not a window socket")
        << c.name << ": what was in the socket's place was touched";
  }
}

TEST_F(ExchangeTest, EveryBuiltVersionServesAndQuits) {
  for (const std::string& version : BuiltVersions()) {
    auto child = Start({}, version);
    HWND window = child->WaitForWindow(kWindowTimeoutMs);
    ASSERT_NE(window, nullptr) << "trabble" << version << "\n" << child->Output();
    ExpectSampleRead(window);
    QuitAndExpectZero(*child, window);
  }
}
