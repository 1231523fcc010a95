#include "FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace kiv_io {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& problem, size_t limit) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = errno == ENOENT ? "file not found" : std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    problem = "not a regular file";
    return false;
  }
  if (size_t(st.st_size) > limit) {
    close(fd);
    problem = "file too large";
    return false;
  }
  try {
    bytes.resize(size_t(st.st_size));
  } catch (const std::exception&) {
    close(fd);
    problem = "out of memory";
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  close(fd);
  bytes.resize(done);
  return true;
}

bool CheckReadable(const std::string& path, std::string& problem) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    problem = errno == ENOENT ? "file not found" : std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat st;
  bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  close(fd);
  if (!regular) problem = "not a regular file";
  return regular;
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, std::string& problem) {
  std::string dir = ".";
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    problem = "no file name";
    return false;
  }
  std::string pattern = dir + "/." + name + ".XXXXXX";
  std::vector<char> temp(pattern.begin(), pattern.end());
  temp.push_back('\0');
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    problem = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  const char* p = static_cast<const char*>(data);
  size_t done = 0;
  bool ok = true;
  while (done < size) {
    ssize_t n = write(fd, p + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      problem = std::string("cannot write: ") + std::strerror(errno);
      break;
    }
    done += size_t(n);
  }
  // Files are ordinary user files: mode from the umask, as a plain create would give.
  mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  if (close(fd) != 0 && ok) {
    ok = false;
    problem = std::string("cannot write: ") + std::strerror(errno);
  }
  if (ok && rename(temp.data(), path.c_str()) != 0) {
    ok = false;
    problem = std::string("cannot replace: ") + std::strerror(errno);
  }
  if (!ok) unlink(temp.data());
  return ok;
}

}  // namespace kiv_io
