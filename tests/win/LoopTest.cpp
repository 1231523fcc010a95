// The message loop: MFC's idle counting, the quit message and the timer wake-up.
#include <afxwin.h>
#include <skwin/Platform.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the idle counts; posts a message at the end of the first idle round and the
// quit message at the end of the second.
class IdleRecorder : public CWinThread {
 public:
  std::vector<LONG> counts;
  int rounds = 0;
  int userMessages = 0;

  BOOL OnIdle(LONG count) override {
    counts.push_back(count);
    if (count < 2) return TRUE;
    ++rounds;
    if (rounds == 1) PostMessageW(nullptr, WM_USER + 1, 0, 0);
    if (rounds == 2) PostQuitMessage(7);
    return FALSE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_USER + 1) ++userMessages;
    return FALSE;
  }
};

class TimerCounter : public CWinThread {
 public:
  int rounds = 0;
  BOOL OnIdle(LONG count) override {
    if (count == 0 && ++rounds == 4) PostQuitMessage(0);
    return FALSE;
  }
};

}  // namespace

TEST(MessageLoop, IdleCountRisesUntilFalseAndRestartsAfterAMessage) {
  SkvSetTimerInterval(60000);
  IdleRecorder t;
  EXPECT_EQ(t.Run(), 7);  // ExitInstance returns the quit message's code
  EXPECT_EQ(t.userMessages, 1);
  // Only whole rounds 0, 1, 2 (a stray timer message may add rounds, never split one).
  ASSERT_GE(t.counts.size(), 6u);
  ASSERT_EQ(t.counts.size() % 3, 0u);
  for (size_t i = 0; i < t.counts.size(); ++i) EXPECT_EQ(t.counts[i], static_cast<LONG>(i % 3)) << i;
  SkvSetTimerInterval(1000);
}

TEST(MessageLoop, TimerWakesAnIdleLoop) {
  SkvSetTimerInterval(50);
  TimerCounter t;
  const DWORD start = GetTickCount();
  EXPECT_EQ(t.Run(), 0);
  EXPECT_EQ(t.rounds, 4);
  EXPECT_GE(GetTickCount() - start, 100u);  // three timer periods had to pass
  SkvSetTimerInterval(1000);
}

TEST(MessageLoop, QueuedMessagesComeBeforeTheQuit) {
  PostMessageW(nullptr, WM_USER + 2, 1, 0);
  PostQuitMessage(3);
  PostMessageW(nullptr, WM_USER + 2, 2, 0);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 1u);
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST(TickCount, WrapsAt32Bits) {
  SkvSetTickOffset(0);
  const DWORD base = GetTickCount();
  SkvSetTickOffset(0xFFFFFFFFu - base - 20);  // 20 ms before the wrap
  const DWORD before = GetTickCount();
  Sleep(60);
  const DWORD after = GetTickCount();
  EXPECT_LT(after, before);                        // the counter wrapped...
  EXPECT_GE(static_cast<DWORD>(after - before), 55u);  // ...and unsigned differences still hold
  EXPECT_LT(static_cast<DWORD>(after - before), 5000u);
  SkvSetTickOffset(0);
}
