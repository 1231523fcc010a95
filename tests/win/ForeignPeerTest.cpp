// Peers of another user, on both ends of a window connection. Needs root, which can
// take another user's identity in a child process; skipped otherwise.
#include <afxwin.h>
#include <skwin/Frame.h>
#include <skwin/Platform.h>
#include <skwin/WindowSocket.h>

#include <gtest/gtest.h>

#include <grp.h>

#include <atomic>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestEnv.h"

namespace {

constexpr uid_t kNobody = 65534;

class CountingWindow : public CWnd {
 public:
  std::atomic<int> calls{0};

 protected:
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT*) {
    ++calls;
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingWindow, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

bool BecomeNobody() { return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0; }

int ConnectAs(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, path.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return fd;
}

// Exit status of the child: 0 when the window closed the connection without an
// answer, 1 when it answered, 2 when the child could not get that far.
int ForeignSender(const std::string& path) {
  if (!BecomeNobody()) return 2;
  const int fd = ConnectAs(path);
  if (fd < 0) return 2;
  std::vector<uint8_t> frame;
  skwin::EncodeCopyDataFrame(1, 0, "hi", 2, &frame);
  if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size())) return 0;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 10000) <= 0) return 2;
  uint8_t b;
  return recv(fd, &b, 1, 0) > 0 ? 1 : 0;
}

// Runs the queue until the child has ended; its exit status, or -1.
int PumpUntilExit(pid_t pid) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < 15000) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    else Sleep(1);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

}  // namespace

TEST(ForeignPeer, SenderOfAnotherUserIsRefusedAndLogged) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ScopedTestEnv env;
  CountingWindow w;
  ASSERT_TRUE(w.CreateEx(0, u"TestForeignSender", nullptr, 0, 0, 0, 0, 0, nullptr, 0));
  const std::string path = env.root + "/run/skarvel/TestForeignSender";
  // Let the other user reach the socket at all: only the peer check stands in its way.
  for (const std::string& dir : {env.root, env.root + "/run", env.root + "/run/skarvel"}) chmod(dir.c_str(), 0711);
  chmod(path.c_str(), 0666);
  const pid_t pid = fork();
  if (pid == 0) _exit(ForeignSender(path));
  ASSERT_GT(pid, 0);
  EXPECT_EQ(PumpUntilExit(pid), 0) << "the window answered a peer of another user";
  for (const std::string& dir : {env.root, env.root + "/run", env.root + "/run/skarvel"}) chmod(dir.c_str(), 0700);
  chmod(path.c_str(), 0600);
  EXPECT_EQ(w.calls.load(), 0);
  EXPECT_NE(env.Read("state/Skarvel/skwin_tests.log").find("refused a connection from user 65534"), std::string::npos);
  w.DestroyWindow();
}

TEST(ForeignPeer, WindowOfAnotherUserIsNotTrusted) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ScopedTestEnv env;
  std::string error;
  const std::string dir = skwin::WindowSocketDirectory(&error);
  ASSERT_FALSE(dir.empty()) << error;
  const std::string path = dir + "/TestForeignWindow";
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(ready[0]);
    close(release[1]);
    // Bound here, listening as the other user: the listener's credentials are those of
    // the moment it listens.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !BecomeNobody() || listen(fd, 4) != 0)
      _exit(2);
    char c = 1;
    if (write(ready[1], &c, 1) != 1) _exit(2);
    while (read(release[0], &c, 1) > 0) {
    }
    _exit(0);
  }
  ASSERT_GT(pid, 0);
  close(ready[1]);
  close(release[0]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1) << "the other user's listener did not start";
  EXPECT_EQ(skwin::ConnectWindowSocket(path, &error), -1);
  EXPECT_NE(error.find("belongs to another user"), std::string::npos) << error;
  EXPECT_EQ(FindWindowW(u"TestForeignWindow", nullptr), nullptr);
  close(release[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);
}
