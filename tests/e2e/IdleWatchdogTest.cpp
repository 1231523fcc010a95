// The idle watchdog of the real exchange process. Each of these waits out the 15 s
// for real; they are the only slow tests and run beside the others.
#include "ExchangeTest.h"

#include <3DKiv.h>
#include <ExchangeClient.h>
#include <skwin/Platform.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
constexpr unsigned long long kIdleMs = 15000;
// The loop wakes at least once a second; the rest is slack for a loaded machine.
constexpr unsigned long long kFirstIdleSlackMs = 4000;
}  // namespace

TEST_F(ExchangeTest, WithoutRequestsQuitsAtTheFirstIdleMomentAfter15s) {
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  const auto code = child->WaitExit(static_cast<unsigned>(kIdleMs + kFirstIdleSlackMs + 5000));
  ASSERT_TRUE(code.has_value()) << "still running long after 15 s without a request";
  EXPECT_EQ(*code, 0) << child->Output();
  EXPECT_GE(child->LifetimeMs(), kIdleMs) << "quit before 15 s had passed";
  EXPECT_LE(child->LifetimeMs(), kIdleMs + kFirstIdleSlackMs);
}

TEST_F(ExchangeTest, TheTickCounterWrappingDoesNotEndTheProcess) {
  // The 32-bit counter of the process starts 1.5 s before its wrap.
  SkvSetTickOffset(0);
  const DWORD offset = 0u - GetTickCount() - 1500u;
  HWND window = nullptr;
  auto child = StartServing(&window, {}, {"SKARVEL_TICK_OFFSET=" + std::to_string(offset)});
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(child->WaitExit(3500)) << "the wrap of the tick counter counted as idle time";
  QuitAndExpectZero(*child, window);
}

TEST_F(ExchangeTest, ALongRequestDoesNotTriggerTheWatchdog) {
  // A read of a file that is slow to arrive: the open waits on the pipe until the test
  // lets it go, so the request lasts as long as the test wants.
  const std::string pipe = env.Path("files/slow.ma");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  const unsigned long long requestStart = MonotonicMs();
  auto read = std::async(std::launch::async, [&] {
    C3DScene* scene = nullptr;
    CString message;
    const ExOutcome r = ExRequestRead(window, CString::FromUtf8(pipe), &scene, &message, kRequestTimeoutMs);
    delete scene;
    return r;
  });
  // While the read runs, its file is the crash mark.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(SettingsValue("readfile"), std::optional<std::string>(pipe));

  const unsigned long long elapsed = MonotonicMs() - requestStart;
  if (elapsed < kIdleMs + 500) std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs + 500 - elapsed));
  ASSERT_TRUE(child->Running()) << "ended during a request";
  // Non-blocking: if nothing is waiting on the pipe, this fails instead of hanging.
  const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0) << "the read is not waiting on its file: " << std::strerror(errno);
  close(writer);  // an empty file: not a Maya scene
  ASSERT_EQ(read.wait_for(std::chrono::milliseconds(kRequestTimeoutMs)), std::future_status::ready);
  EXPECT_EQ(read.get(), ExOutcome::kFailed);
  EXPECT_GT(MonotonicMs() - requestStart, kIdleMs);
  EXPECT_EQ(SettingsValue("readfile"), std::optional<std::string>(""));

  // The idle time counts from the end of the request, not from its start.
  EXPECT_FALSE(child->WaitExit(2000)) << "the watchdog ended the process right after a long request";
  QuitAndExpectZero(*child, window);
}
