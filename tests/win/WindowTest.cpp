// Windows as sockets: creation, lookup, requests across a real connection, and the
// connections that must be refused or timed out without disturbing others.
#include <afxwin.h>
#include <skwin/Frame.h>
#include <skwin/Platform.h>
#include <skwin/WindowSocket.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>

#include "TestEnv.h"

namespace {

class EchoWindow : public CWnd {
 public:
  std::atomic<int> calls{0};
  ULONG_PTR lastCode = 0;

 protected:
  afx_msg BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
    ++calls;
    lastCode = cds->dwData;
    std::string reply = "echo:";
    reply.append(static_cast<const char*>(cds->lpData ? cds->lpData : ""), cds->cbData);
    SkvReplyCopyData(reply.data(), reply.size());
    return static_cast<BOOL>(cds->dwData * 10);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(EchoWindow, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

// Runs the process's queue until done() or the time runs out.
template <class F>
bool PumpUntil(F done, int ms = 5000) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (!done()) {
    if (GetTickCount() - start > static_cast<DWORD>(ms)) return false;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    else Sleep(1);
  }
  return true;
}

std::string SocketPath(const ScopedTestEnv& env, const char* cls) { return env.root + "/run/skarvel/" + cls; }

int RawConnect(const std::string& path) {
  std::string error;
  return skwin::ConnectWindowSocket(path, &error);
}

void SendBytes(int fd, const std::vector<uint8_t>& bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

// Reads until EOF or a complete reply; returns "EOF" or "reply:<result>:<data>".
std::string ReadAnswer(int fd) {
  skwin::FrameReader reader;
  uint8_t buf[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 10000) <= 0) return "TIMEOUT";
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return "EOF";
    size_t used = 0;
    if (reader.Feed(buf, static_cast<size_t>(n), &used) == skwin::FrameStatus::kOk) {
      skwin::FrameReply r;
      skwin::ParseReply(reader.Payload().data(), reader.Payload().size(), &r);
      return "reply:" + std::to_string(r.result) + ":" + std::string(reinterpret_cast<const char*>(r.data), r.size);
    }
  }
}

std::vector<uint8_t> CopyDataFrame(uint64_t code, const std::string& data) {
  std::vector<uint8_t> f;
  skwin::EncodeCopyDataFrame(code, 0, data.data(), static_cast<uint32_t>(data.size()), &f);
  return f;
}

std::vector<uint8_t> RawHeader(uint32_t magic, uint32_t kind, uint32_t length) {
  std::vector<uint8_t> h(12);
  std::memcpy(h.data(), &magic, 4);
  std::memcpy(h.data() + 4, &kind, 4);
  std::memcpy(h.data() + 8, &length, 4);
  return h;
}

}  // namespace

TEST(WindowSocket, DirectoryMustBePrivateAndOurs) {
  struct Case {
    mode_t mode;
    uid_t owner;
    bool ok;
  } cases[] = {
      {S_IFDIR | 0700, 1000, true},  {S_IFDIR | 0750, 1000, false}, {S_IFDIR | 0701, 1000, false},
      {S_IFDIR | 0700, 0, false},    {S_IFREG | 0700, 1000, false}, {S_IFDIR | 0500, 1000, true},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(skwin::SocketDirectoryIsPrivate(c.mode, c.owner, 1000, &why), c.ok) << std::oct << c.mode << " " << why;
  }
  ScopedTestEnv env;
  std::string error;
  EXPECT_EQ(skwin::WindowSocketDirectory(&error), env.root + "/run/skarvel") << error;
  struct stat st {};
  ASSERT_EQ(stat((env.root + "/run/skarvel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod((env.root + "/run/skarvel").c_str(), 0755);
  EXPECT_EQ(skwin::WindowSocketDirectory(&error), "");
  EXPECT_NE(error.find("0755"), std::string::npos) << error;
  // A symbolic link in its place is refused too, even to a private folder of ours.
  std::filesystem::remove(env.root + "/run/skarvel");
  std::filesystem::create_directory(env.root + "/elsewhere");
  chmod((env.root + "/elsewhere").c_str(), 0700);
  std::filesystem::create_directory_symlink(env.root + "/elsewhere", env.root + "/run/skarvel");
  EXPECT_EQ(skwin::WindowSocketDirectory(&error), "");
  EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
}

TEST(WindowSocket, FallsBackToAPerUserTemporaryFolder) {
  ScopedTestEnv env;
  unsetenv("XDG_RUNTIME_DIR");
  std::string error;
  const std::string dir = skwin::WindowSocketDirectory(&error);
  EXPECT_EQ(dir, "/tmp/skarvel-" + std::to_string(geteuid())) << error;
}

TEST(WindowSocket, ClassNamesBecomeSafeFileNames) {
  struct Case {
    std::string cls;
    bool ok;
  } cases[] = {{"SkarvelMayaWindow12.75", true}, {"", false},          {".", false},
               {"..", false},                     {"a/b", false},       {std::string("a\0b", 3), false},
               {std::string(200, 'x'), false},    {"..hidden", true}};
  for (const auto& c : cases) {
    std::string path;
    EXPECT_EQ(skwin::WindowSocketPath("/run/user/1/skarvel", c.cls, &path), c.ok) << c.cls;
  }
}

TEST(WindowSocket, PeersOfOtherUsersAreNotTrusted) {
  EXPECT_TRUE(skwin::PeerIsTrusted(1000, 1000));
  EXPECT_FALSE(skwin::PeerIsTrusted(0, 1000));
  EXPECT_FALSE(skwin::PeerIsTrusted(1001, 1000));
  EXPECT_FALSE(skwin::PeerIsTrusted(1000, 0));
}

TEST(Window, CreateFindDestroy) {
  ScopedTestEnv env;
  EXPECT_EQ(FindWindowW(u"TestClassA", nullptr), nullptr);
  EchoWindow w;
  ASSERT_TRUE(w.CreateEx(0, u"TestClassA", u"Name A", 0, 0, 0, 0, 0, nullptr, 0));
  EXPECT_EQ(FindWindowW(u"TestClassA", nullptr), w.m_hWnd);
  EXPECT_EQ(FindWindowW(u"TestClassA", u"Name A"), w.m_hWnd);
  EXPECT_EQ(FindWindowW(u"TestClassA", u"Other"), nullptr);
  EXPECT_EQ(CWnd::FromHandlePermanent(w.m_hWnd), &w);
  EXPECT_EQ(w.GetWindowClassName(), u"TestClassA");
  struct stat st {};
  ASSERT_EQ(lstat(SocketPath(env, "TestClassA").c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  // A second window of the class is refused: the class is the single-instance key.
  EchoWindow second;
  EXPECT_FALSE(second.CreateEx(0, u"TestClassA", u"x", 0, 0, 0, 0, 0, nullptr, 0));
  // Sent within the process, the reply channel works the same.
  COPYDATASTRUCT cds{3, 2, const_cast<char*>("hi")};
  SkvCopyDataAnswer answer;
  ASSERT_TRUE(SkvSendCopyData(w.m_hWnd, nullptr, &cds, &answer));
  EXPECT_EQ(answer.result, 30);
  EXPECT_EQ(std::string(answer.data.begin(), answer.data.end()), "echo:hi");
  EXPECT_TRUE(w.DestroyWindow());
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_NE(lstat(SocketPath(env, "TestClassA").c_str(), &st), 0);
  EXPECT_EQ(FindWindowW(u"TestClassA", nullptr), nullptr);
}

TEST(Window, StaleSocketIsReplacedLiveOneIsNot) {
  ScopedTestEnv env;
  std::string error;
  const std::string dir = skwin::WindowSocketDirectory(&error);
  const std::string path = dir + "/TestStale";
  // A socket file whose process has gone: bound, then closed without unlinking.
  {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
  EXPECT_EQ(FindWindowW(u"TestStale", nullptr), nullptr);
  EchoWindow w;
  ASSERT_TRUE(w.CreateEx(0, u"TestStale", nullptr, 0, 0, 0, 0, 0, nullptr, 0));
  w.DestroyWindow();
  // A live listener of another "process" keeps its path.
  const int live = skwin::ListenWindowSocket(path, &error);
  ASSERT_GE(live, 0) << error;
  EXPECT_EQ(skwin::ListenWindowSocket(path, &error), -1);
  EXPECT_NE(error.find("already exists"), std::string::npos) << error;
  EchoWindow other;
  EXPECT_FALSE(other.CreateEx(0, u"TestStale", nullptr, 0, 0, 0, 0, 0, nullptr, 0));
  close(live);
  // Something that is not a socket is never removed.
  unlink(path.c_str());
  env.Write("run/skarvel/TestStale", "precious");
  EXPECT_FALSE(other.CreateEx(0, u"TestStale", nullptr, 0, 0, 0, 0, 0, nullptr, 0));
  EXPECT_EQ(env.Read("run/skarvel/TestStale"), "precious");
}

TEST(Window, RequestsAcrossAConnection) {
  ScopedTestEnv env;
  EchoWindow w;
  ASSERT_TRUE(w.CreateEx(0, u"TestRemote", u"R", 0, 0, 0, 0, 0, nullptr, 0));
  const std::string path = SocketPath(env, "TestRemote");
  auto client = std::async(std::launch::async, [&] {
    const int fd = RawConnect(path);
    if (fd < 0) return std::string("no connect");
    std::string out;
    for (int i = 1; i <= 2; ++i) {  // two requests on one connection
      SendBytes(fd, CopyDataFrame(static_cast<uint64_t>(i), "req" + std::to_string(i)));
      out += ReadAnswer(fd) + ";";
    }
    close(fd);
    return out;
  });
  ASSERT_TRUE(PumpUntil([&] { return client.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(client.get(), "reply:10:echo:req1;reply:20:echo:req2;");
  EXPECT_EQ(w.calls.load(), 2);
  w.DestroyWindow();
}

TEST(Window, BadConnectionsCloseAloneAndAreLogged) {
  ScopedTestEnv env;
  EchoWindow w;
  ASSERT_TRUE(w.CreateEx(0, u"TestBad", nullptr, 0, 0, 0, 0, 0, nullptr, 0));
  const std::string path = SocketPath(env, "TestBad");
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases = {
      {"bad magic", RawHeader(0xDEADBEEF, 1, 0)},
      {"unknown kind", RawHeader(skwin::kFrameMagic, 77, 0)},
      {"oversized", RawHeader(skwin::kFrameMagic, 1, 0xFFFFFFF0)},
      {"short copydata payload", [] {
         auto h = RawHeader(skwin::kFrameMagic, 1, 4);
         h.insert(h.end(), {1, 2, 3, 4});
         return h;
       }()},
      {"a reply sent to the window", [] {
         std::vector<uint8_t> f;
         skwin::EncodeReplyFrame(1, nullptr, 0, &f);
         return f;
       }()},
  };
  for (const auto& c : cases) {
    auto client = std::async(std::launch::async, [&] {
      const int fd = RawConnect(path);
      SendBytes(fd, c.bytes);
      std::string r = ReadAnswer(fd);
      close(fd);
      return r;
    });
    ASSERT_TRUE(PumpUntil([&] { return client.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }))
        << c.name;
    EXPECT_EQ(client.get(), "EOF") << c.name;
  }
  // A truncated frame: the peer goes away in the middle.
  {
    const int fd = RawConnect(path);
    auto f = CopyDataFrame(1, "truncated");
    f.resize(f.size() - 3);
    SendBytes(fd, f);
    close(fd);
  }
  // None reached the window, and a good request is still served.
  auto good = std::async(std::launch::async, [&] {
    const int fd = RawConnect(path);
    SendBytes(fd, CopyDataFrame(4, "ok"));
    std::string r = ReadAnswer(fd);
    close(fd);
    return r;
  });
  ASSERT_TRUE(PumpUntil([&] { return good.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(good.get(), "reply:40:echo:ok");
  EXPECT_EQ(w.calls.load(), 1);
  const std::string log = env.Read("state/Skarvel/skwin_tests.log");
  for (const char* text : {"not a window message frame", "unknown frame kind", "frame larger than the limit",
                           "malformed frame", "unexpected frame kind", "in the middle of a frame"})
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  w.DestroyWindow();
}

TEST(Window, SilentClientTimesOutOthersAreServed) {
  ScopedTestEnv env;
  SkvSetConnectionTimeout(300);
  EchoWindow w;
  ASSERT_TRUE(w.CreateEx(0, u"TestSilent", nullptr, 0, 0, 0, 0, 0, nullptr, 0));
  const std::string path = SocketPath(env, "TestSilent");
  const int silent = RawConnect(path);
  ASSERT_GE(silent, 0);
  auto partial = RawConnect(path);
  SendBytes(partial, RawHeader(skwin::kFrameMagic, 1, 100));  // announces more than it sends
  auto silentDone = std::async(std::launch::async, [&] { return ReadAnswer(silent); });
  auto partialDone = std::async(std::launch::async, [&] { return ReadAnswer(partial); });
  auto good = std::async(std::launch::async, [&] {
    const int fd = RawConnect(path);
    SendBytes(fd, CopyDataFrame(2, "x"));
    std::string r = ReadAnswer(fd);
    close(fd);
    return r;
  });
  const DWORD start = GetTickCount();
  ASSERT_TRUE(PumpUntil([&] {
    return silentDone.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
           partialDone.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
           good.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }));
  EXPECT_GE(GetTickCount() - start, 250u);
  EXPECT_EQ(silentDone.get(), "EOF");
  EXPECT_EQ(partialDone.get(), "EOF");
  EXPECT_EQ(good.get(), "reply:20:echo:x");
  close(silent);
  close(partial);
  const std::string log = env.Read("state/Skarvel/skwin_tests.log");
  EXPECT_NE(log.find("timed out without a request"), std::string::npos) << log;
  EXPECT_NE(log.find("timed out in the middle of a frame"), std::string::npos) << log;
  SkvSetConnectionTimeout(10000);
  w.DestroyWindow();
}
