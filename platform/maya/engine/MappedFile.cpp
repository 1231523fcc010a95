#include "MappedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mse {

MappedFile::~MappedFile() {
  if (m_mapped) munmap(const_cast<char*>(m_data), m_size);
}

void MappedFile::release(const char* begin, const char* end) const {
  if (!m_mapped) return;
  static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t lo = std::max(uintptr_t(begin), uintptr_t(m_data)), hi = std::min(uintptr_t(end), uintptr_t(m_data + m_size));
  const uintptr_t a = (lo + page - 1) & ~(page - 1), b = hi & ~(page - 1);
  if (a < b) madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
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
      // Read front to back: let the kernel read ahead generously.
      madvise(p, size_t(st.st_size), MADV_SEQUENTIAL);
      ::close(fd);
      m_data = static_cast<const char*>(p);
      m_size = size_t(st.st_size);
      m_mapped = true;
      return true;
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
