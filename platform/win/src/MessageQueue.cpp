#include "MessageQueue.h"

#include <afxwin.h>
#include <skwin/Frame.h>
#include <skwin/Platform.h>
#include <skwin/WindowSocket.h>

#include "WindowTable.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace skwin {
namespace {

constexpr DWORD kReplyWriteTimeoutMs = 30000;

// A WM_COPYDATA from another process, queued until dispatched. The structure comes
// first so that lParam is a COPYDATASTRUCT* to the window procedure.
struct RemoteCopyData {
  COPYDATASTRUCT cds{};
  std::vector<uint8_t> payload;
  uint64_t connection = 0;
  std::vector<uint8_t> reply;
};

struct Connection {
  int fd = -1;
  HWND window = nullptr;
  FrameReader reader;
  std::vector<uint8_t> pending;  // bytes read after a complete frame, kept for later
  uint64_t deadline = 0;
  bool busy = false;  // a request of this connection waits for its answer
};

struct Listener {
  int fd = -1;
  HWND window = nullptr;
};

uint64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

std::atomic<DWORD> gConnectionTimeout{10000};
std::atomic<DWORD> gTimerInterval{1000};
std::atomic<bool> gTimerChanged{false};

class Queue {
 public:
  Queue() { m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

  void Attach(HWND window, int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners.push_back(Listener{fd, window});
  }

  void Detach(HWND window) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
      if (it->window == window) {
        close(it->fd);
        it = m_listeners.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = m_connections.begin(); it != m_connections.end();) {
      if (it->second.window == window) {
        close(it->second.fd);
        it = m_connections.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = m_posted.begin(); it != m_posted.end();) {
      if (it->hwnd == window) {
        ForgetRecord(*it);
        it = m_posted.erase(it);
      } else {
        ++it;
      }
    }
  }

  BOOL Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      MSG msg{};
      msg.hwnd = window;
      msg.message = message;
      msg.wParam = wParam;
      msg.lParam = lParam;
      msg.time = GetTickCount();
      m_posted.push_back(msg);
    }
    Wake();
    return TRUE;
  }

  void PostQuit(int exitCode) {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_quit = true;
      m_quitCode = exitCode;
    }
    Wake();
  }

  BOOL Get(MSG* msg) {
    for (;;) {
      if (Take(msg, true)) return msg->message != WM_QUIT;
      Pump(-1);
    }
  }

  BOOL Peek(MSG* msg, bool remove) {
    if (Take(msg, remove)) return TRUE;
    Pump(0);
    return Take(msg, remove);
  }

  LRESULT Dispatch(const MSG* msg) {
    RemoteCopyData* record = nullptr;
    if (msg->message == WM_COPYDATA) {
      std::lock_guard<std::mutex> lock(m_mutex);
      auto* r = reinterpret_cast<RemoteCopyData*>(msg->lParam);
      if (m_records.count(r)) {
        m_records.erase(r);
        record = r;
      }
    }
    if (!record) {
      CWnd* wnd = CWnd::FromHandlePermanent(msg->hwnd);
      return wnd ? wnd->WindowProc(msg->message, msg->wParam, msg->lParam) : 0;
    }
    std::unique_ptr<RemoteCopyData> owned(record);
    LRESULT result = 0;
    if (CWnd* wnd = CWnd::FromHandlePermanent(msg->hwnd)) {
      m_replyTargets.push_back(&owned->reply);
      result = wnd->WindowProc(WM_COPYDATA, msg->wParam, reinterpret_cast<LPARAM>(&owned->cds));
      m_replyTargets.pop_back();
    }
    Answer(owned->connection, result, owned->reply);
    return result;
  }

  BOOL SetReply(const void* data, size_t size) {
    if (m_replyTargets.empty() || size > kMaxFramePayload - 8 || (size && !data)) return FALSE;
    auto* target = m_replyTargets.back();
    const auto* p = static_cast<const uint8_t*>(data);
    target->assign(p, p + size);
    return TRUE;
  }

  BOOL SetReply(std::vector<uint8_t>&& data) {
    if (m_replyTargets.empty() || data.size() > kMaxFramePayload - 8) return FALSE;
    m_replyTargets.back()->swap(data);
    data.clear();
    return TRUE;
  }

  // For a WM_COPYDATA sent within this process: the reply goes to the caller's buffer.
  void PushReplyTarget(std::vector<uint8_t>* target) { m_replyTargets.push_back(target); }
  void PopReplyTarget() { m_replyTargets.pop_back(); }

 private:
  void Wake() {
    const uint64_t one = 1;
    ssize_t ignored = write(m_wake, &one, sizeof one);
    (void)ignored;
  }

  void ForgetRecord(const MSG& msg) {
    if (msg.message != WM_COPYDATA) return;
    auto* r = reinterpret_cast<RemoteCopyData*>(msg.lParam);
    if (m_records.erase(r)) delete r;
  }

  bool Take(MSG* msg, bool remove) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_posted.empty()) {
      *msg = m_posted.front();
      if (remove) m_posted.pop_front();
      return true;
    }
    if (m_quit) {
      *msg = MSG{};
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(m_quitCode);
      msg->time = GetTickCount();
      if (remove) m_quit = false;
      return true;
    }
    return false;
  }

  void Log(const std::string& line) { SkvLog("window messages: " + line); }

  void CloseConnection(uint64_t id, const std::string& why) {
    auto it = m_connections.find(id);
    if (it == m_connections.end()) return;
    if (!why.empty()) Log("connection " + std::to_string(id) + " closed: " + why);
    close(it->second.fd);
    m_connections.erase(it);
  }

  // Waits for socket activity or the timer (timeoutMs -1: until something happens) and
  // turns what arrived into queued messages.
  void Pump(int timeoutMs) {
    const uint64_t now = NowMs();
    if (m_nextTimer == 0 || gTimerChanged.exchange(false)) m_nextTimer = now + gTimerInterval.load();
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;  // connection id per entry after the listeners, 0 for listeners
    fds.push_back(pollfd{m_wake, POLLIN, 0});
    ids.push_back(0);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_quit && timeoutMs != 0) timeoutMs = 0;
      for (const Listener& l : m_listeners) {
        fds.push_back(pollfd{l.fd, POLLIN, 0});
        ids.push_back(0);
      }
      uint64_t wakeAt = m_nextTimer;
      for (const auto& [id, c] : m_connections) {
        if (c.busy) continue;
        fds.push_back(pollfd{c.fd, POLLIN, 0});
        ids.push_back(id);
        if (c.deadline < wakeAt) wakeAt = c.deadline;
      }
      const int untilWake = wakeAt > now ? static_cast<int>(wakeAt - now) : 0;
      if (timeoutMs < 0 || untilWake < timeoutMs) timeoutMs = untilWake;
    }
    const int n = poll(fds.data(), fds.size(), timeoutMs);
    if (n < 0 && errno != EINTR) Log(std::string("poll: ") + std::strerror(errno));
    if (n > 0) {
      if (fds[0].revents & POLLIN) {
        uint64_t v;
        while (read(m_wake, &v, sizeof v) > 0) {
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        if (ids[i] == 0) Accept(fds[i].fd);
        else Receive(ids[i]);
      }
    }
    const uint64_t after = NowMs();
    std::vector<std::pair<uint64_t, std::string>> expired;
    for (const auto& [id, c] : m_connections)
      if (!c.busy && c.deadline <= after)
        expired.emplace_back(id, c.reader.Started() ? "timed out in the middle of a frame" : "timed out without a request");
    for (auto& [id, why] : expired) CloseConnection(id, why);
    if (after >= m_nextTimer) {
      m_nextTimer = after + gTimerInterval.load();
      std::lock_guard<std::mutex> lock(m_mutex);
      bool queued = false;
      for (const MSG& m : m_posted) queued = queued || (m.message == WM_TIMER && m.hwnd == nullptr);
      if (!queued) {
        MSG msg{};
        msg.message = WM_TIMER;
        msg.wParam = 1;
        msg.time = GetTickCount();
        m_posted.push_back(msg);
      }
    }
  }

  void Accept(int listenFd) {
    HWND window = nullptr;
    for (const Listener& l : m_listeners)
      if (l.fd == listenFd) window = l.window;
    for (int burst = 0; burst < 64; ++burst) {
      const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (fd < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) Log(std::string("accept: ") + std::strerror(errno));
        return;
      }
      uid_t peer = 0;
      if (!PeerUid(fd, &peer) || !PeerIsTrusted(peer, geteuid())) {
        Log("refused a connection from user " + std::to_string(peer));
        close(fd);
        continue;
      }
      Connection c;
      c.fd = fd;
      c.window = window;
      c.deadline = NowMs() + gConnectionTimeout.load();
      m_connections.emplace(++m_nextConnection, std::move(c));
    }
  }

  void Receive(uint64_t id) {
    auto it = m_connections.find(id);
    if (it == m_connections.end()) return;
    uint8_t buf[65536];
    for (;;) {
      const ssize_t n = recv(it->second.fd, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n < 0) {
        CloseConnection(id, std::strerror(errno));
        return;
      }
      if (n == 0) {
        const bool partial = it->second.reader.Started() || !it->second.pending.empty();
        CloseConnection(id, partial ? "closed by the peer in the middle of a frame" : "");
        return;
      }
      it->second.deadline = NowMs() + gConnectionTimeout.load();
      if (!Consume(id, buf, static_cast<size_t>(n))) return;
      it = m_connections.find(id);
      if (it == m_connections.end() || it->second.busy) return;
    }
  }

  // Feeds bytes to the connection's frame reader; false once the connection is closed.
  bool Consume(uint64_t id, const uint8_t* data, size_t size) {
    auto it = m_connections.find(id);
    while (size > 0 && it != m_connections.end()) {
      Connection& c = it->second;
      if (c.busy) {
        // A peer that sends ahead of its answer: keep the bytes, bounded by the frame limit.
        if (c.pending.size() + size > kMaxFramePayload + kFrameHeaderSize) {
          CloseConnection(id, "sent too much ahead of its answer");
          return false;
        }
        c.pending.insert(c.pending.end(), data, data + size);
        return true;
      }
      size_t used = 0;
      const FrameStatus st = c.reader.Feed(data, size, &used);
      data += used;
      size -= used;
      if (st == FrameStatus::kNeedMore) return true;
      if (st != FrameStatus::kOk) {
        CloseConnection(id, FrameStatusText(st));
        return false;
      }
      if (!HandleFrame(id)) return false;
      it = m_connections.find(id);
    }
    return it != m_connections.end();
  }

  bool HandleFrame(uint64_t id) {
    Connection& c = m_connections.at(id);
    const FrameHeader header = c.reader.Header();
    if (header.kind == FrameKind::kQueryName) {
      WindowInfo info;
      std::u16string name;
      if (GetWindowInfo(c.window, &info)) name = info.windowName;
      c.reader.Reset();
      return SendReply(id, 0, name.data(), name.size() * sizeof(char16_t));
    }
    if (header.kind != FrameKind::kCopyData) {
      CloseConnection(id, "unexpected frame kind from a sender");
      return false;
    }
    CopyDataRequest request;
    if (ParseCopyDataRequest(c.reader.Payload().data(), c.reader.Payload().size(), &request) != FrameStatus::kOk) {
      CloseConnection(id, FrameStatusText(FrameStatus::kMalformed));
      return false;
    }
    auto record = std::make_unique<RemoteCopyData>();
    record->payload.assign(request.data, request.data + request.size);
    record->cds.dwData = static_cast<ULONG_PTR>(request.dwData);
    record->cds.cbData = request.size;
    record->cds.lpData = record->payload.empty() ? nullptr : record->payload.data();
    record->connection = id;
    c.reader.Reset();
    c.busy = true;
    MSG msg{};
    msg.hwnd = c.window;
    msg.message = WM_COPYDATA;
    msg.wParam = static_cast<WPARAM>(request.sender);
    msg.lParam = reinterpret_cast<LPARAM>(record.get());
    msg.time = GetTickCount();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.insert(record.get());
    record.release();
    m_posted.push_back(msg);
    return true;
  }

  bool SendReply(uint64_t id, int64_t result, const void* data, size_t size) {
    auto it = m_connections.find(id);
    if (it == m_connections.end()) return false;
    // The head, then the data from where it lies: an answer of a whole scene is not copied
    // into a frame first.
    std::vector<uint8_t> head;
    if (!EncodeReplyFrameHead(result, size, &head)) {
      CloseConnection(id, "answer larger than the frame limit");
      return false;
    }
    const auto* body = static_cast<const uint8_t*>(data);
    const size_t total = head.size() + size;
    size_t done = 0;
    while (done < total) {
      const bool inHead = done < head.size();
      const uint8_t* from = inHead ? head.data() + done : body + (done - head.size());
      const size_t left = inHead ? head.size() - done : total - done;
      const ssize_t n = send(it->second.fd, from, left, MSG_NOSIGNAL);
      if (n > 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pollfd p{it->second.fd, POLLOUT, 0};
        if (poll(&p, 1, static_cast<int>(kReplyWriteTimeoutMs)) > 0) continue;
        CloseConnection(id, "the sender does not take its answer");
        return false;
      }
      CloseConnection(id, std::string("cannot send the answer: ") + std::strerror(errno));
      return false;
    }
    return true;
  }

  void Answer(uint64_t id, LRESULT result, const std::vector<uint8_t>& reply) {
    if (!SendReply(id, result, reply.data(), reply.size())) return;
    auto it = m_connections.find(id);
    if (it == m_connections.end()) return;
    it->second.busy = false;
    it->second.deadline = NowMs() + gConnectionTimeout.load();
    std::vector<uint8_t> pending;
    pending.swap(it->second.pending);
    if (!pending.empty()) Consume(id, pending.data(), pending.size());
  }

  std::mutex m_mutex;  // guards the posted queue, the quit state and the record set
  int m_wake = -1;
  std::deque<MSG> m_posted;
  bool m_quit = false;
  int m_quitCode = 0;
  std::unordered_set<RemoteCopyData*> m_records;
  std::vector<Listener> m_listeners;
  std::unordered_map<uint64_t, Connection> m_connections;
  uint64_t m_nextConnection = 0;
  uint64_t m_nextTimer = 0;
  std::vector<std::vector<uint8_t>*> m_replyTargets;
};

Queue& TheQueue() {
  // Never destroyed: windows of global objects may still detach during exit.
  static Queue* queue = new Queue;
  return *queue;
}

}  // namespace

void AttachWindowSocket(HWND window, int fd) { TheQueue().Attach(window, fd); }
void DetachWindow(HWND window) { TheQueue().Detach(window); }
BOOL QueueGet(MSG* msg) { return TheQueue().Get(msg); }
BOOL QueuePeek(MSG* msg, bool remove) { return TheQueue().Peek(msg, remove); }
BOOL QueuePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return TheQueue().Post(window, message, wParam, lParam);
}
void QueuePostQuit(int exitCode) { TheQueue().PostQuit(exitCode); }
LRESULT QueueDispatch(const MSG* msg) { return TheQueue().Dispatch(msg); }
void SetConnectionTimeout(DWORD ms) { gConnectionTimeout = ms ? ms : 1; }
void SetTimerInterval(DWORD ms) {
  gTimerInterval = ms ? ms : 1;
  gTimerChanged = true;
}

void PushLocalReplyTarget(std::vector<uint8_t>* target) { TheQueue().PushReplyTarget(target); }
void PopLocalReplyTarget() { TheQueue().PopReplyTarget(); }

}  // namespace skwin

BOOL SkvReplyCopyData(const void* data, size_t size) { return skwin::TheQueue().SetReply(data, size); }
BOOL SkvReplyCopyDataMove(std::vector<uint8_t>&& data) { return skwin::TheQueue().SetReply(std::move(data)); }
