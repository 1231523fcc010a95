// The idle watchdog of the real exchange process. Each of these waits out the 15 s
// for real; they are the only slow tests and run beside the others.
#include "ExchangeTest.h"
#include "SlowRead.h"

#include <3DKiv.h>
#include <ExchangeClient.h>
#include <skwin/Platform.h>

#include <thread>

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
  SlowRead slow(env);
  ASSERT_TRUE(slow.Made());
  HWND window = nullptr;
  auto child = StartServing(&window);
  ASSERT_NE(window, nullptr);
  const unsigned long long requestStart = MonotonicMs();
  ASSERT_TRUE(slow.Start(window)) << "the read did not start";
  const unsigned long long elapsed = MonotonicMs() - requestStart;
  if (elapsed < kIdleMs + 500) std::this_thread::sleep_for(std::chrono::milliseconds(kIdleMs + 500 - elapsed));
  ASSERT_TRUE(child->Running()) << "ended during a request";
  ASSERT_TRUE(slow.Release()) << "the read is not waiting on its file";
  EXPECT_EQ(slow.Outcome(), ExOutcome::kFailed);
  EXPECT_GT(MonotonicMs() - requestStart, kIdleMs);
  EXPECT_EQ(SettingsValue("readfile"), std::optional<std::string>(""));

  // The idle time counts from the end of the request, not from its start.
  EXPECT_FALSE(child->WaitExit(2000)) << "the watchdog ended the process right after a long request";
  QuitAndExpectZero(*child, window);
}
