#include "MappedFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mse {

namespace {

// The live mappings, read by the signal handler without locks: a slot is in use while its
// begin is non-zero.
struct GuardedRange {
  std::atomic<uintptr_t> begin{0};
  std::atomic<size_t> size{0};
  std::atomic<bool> lost{false};
};
constexpr int kSlots = 64;
GuardedRange gRanges[kSlots];
std::mutex gRegistry;
struct sigaction gPrevious {};
uintptr_t gPage = 4096;  // sysconf is no call for a signal handler

void onBusError(int sig, siginfo_t* info, void* context);

// Installs the handler if it is not the current one (a crash handler installed later
// replaces it); the one it replaces gets the faults that are not ours.
void ensureHandler() {
  struct sigaction cur {};
  sigaction(SIGBUS, nullptr, &cur);
  if ((cur.sa_flags & SA_SIGINFO) && cur.sa_sigaction == onBusError) return;
  gPage = uintptr_t(sysconf(_SC_PAGESIZE));
  struct sigaction sa {};
  sa.sa_sigaction = onBusError;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigemptyset(&sa.sa_mask);
  gPrevious = cur;
  sigaction(SIGBUS, &sa, nullptr);
}

void passOn(int sig, siginfo_t* info, void* context) {
  if (gPrevious.sa_flags & SA_SIGINFO) {
    if (gPrevious.sa_sigaction) return gPrevious.sa_sigaction(sig, info, context);
  } else if (gPrevious.sa_handler == SIG_IGN) {
    return;
  } else if (gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler) {
    return gPrevious.sa_handler(sig);
  }
  // Default: a fault repeats when the handler returns and then ends the process; a sent
  // signal stays pending until then.
  signal(sig, SIG_DFL);
  raise(sig);
}

void onBusError(int sig, siginfo_t* info, void* context) {
  const uintptr_t addr = uintptr_t(info->si_addr);
  if (info->si_code > 0) {
    for (GuardedRange& r : gRanges) {
      const uintptr_t b = r.begin.load(std::memory_order_acquire);
      const size_t n = r.size.load(std::memory_order_acquire);
      if (!b || addr < b || addr >= b + n) continue;
      // The file behind these pages is gone: the rest of the range reads as zeros from
      // now on, so the faulting read and every later one complete.
      const uintptr_t page = gPage;
      const uintptr_t from = addr & ~(page - 1);
      const uintptr_t end = (b + n + page - 1) & ~(page - 1);
      void* p = mmap(reinterpret_cast<void*>(from), end - from, PROT_READ,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
      if (p == MAP_FAILED) break;
      r.lost.store(true, std::memory_order_release);
      return;
    }
  }
  passOn(sig, info, context);
}

int guard(const void* data, size_t size) {
  std::lock_guard<std::mutex> lock(gRegistry);
  ensureHandler();
  for (int i = 0; i < kSlots; ++i) {
    if (gRanges[i].begin.load(std::memory_order_relaxed)) continue;
    gRanges[i].lost.store(false, std::memory_order_relaxed);
    gRanges[i].size.store(size, std::memory_order_relaxed);
    gRanges[i].begin.store(uintptr_t(data), std::memory_order_release);
    return i;
  }
  return -1;
}

void unguard(int slot) {
  std::lock_guard<std::mutex> lock(gRegistry);
  gRanges[slot].begin.store(0, std::memory_order_release);
  gRanges[slot].size.store(0, std::memory_order_release);
}

}  // namespace

std::function<void(const std::string&)>& MappedFile::afterMapHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

MappedFile::~MappedFile() {
  if (!m_mapped) return;
  if (m_slot >= 0) unguard(m_slot);
  munmap(const_cast<char*>(m_data), m_size);
  if (m_fd >= 0) ::close(m_fd);
}

void MappedFile::release(const char* begin, const char* end) const {
  if (!m_mapped) return;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t lo = std::max(uintptr_t(begin), uintptr_t(m_data)), hi = std::min(uintptr_t(end), uintptr_t(m_data + m_size));
  const uintptr_t a = (lo + page - 1) & ~(page - 1), b = hi & ~(page - 1);
  if (a < b) madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
}

bool MappedFile::changed() const {
  if (!m_mapped) return false;
  if (m_slot >= 0 && gRanges[m_slot].lost.load(std::memory_order_acquire)) return true;
  // A cut inside the last page reads as zeros without a fault.
  struct stat st {};
  return fstat(m_fd, &st) != 0 || size_t(st.st_size) != m_size;
}

bool MappedFile::open(const std::string& path, std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *why = "cannot open the file";
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    *why = "cannot open the file";
    return false;
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    void* p = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      const int slot = guard(p, size_t(st.st_size));
      if (slot >= 0) {
        // Read front to back: let the kernel read ahead generously.
        madvise(p, size_t(st.st_size), MADV_SEQUENTIAL);
        m_data = static_cast<const char*>(p);
        m_size = size_t(st.st_size);
        m_mapped = true;
        m_fd = fd;
        m_slot = slot;
        if (afterMapHook()) afterMapHook()(path);
        return true;
      }
      // More files open at once than can be guarded: read this one instead.
      munmap(p, size_t(st.st_size));
    }
  }
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      *why = "read error";
      return false;
    }
    m_copy.append(buf, size_t(n));
  }
  ::close(fd);
  m_data = m_copy.data();
  m_size = m_copy.size();
  return true;
}

}  // namespace mse
