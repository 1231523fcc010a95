// The process log.
#include <skwin/Platform.h>

#include "Env.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

std::string SkvLogPath() {
  std::string path = skwin::Env("SKARVEL_LOG");
  if (!path.empty()) return path;
  std::string name = skwin::ProgramName();
  if (name.empty()) name = "skarvel";
  return skwin::XdgHome("XDG_STATE_HOME", ".local/state") + "/Skarvel/" + name + ".log";
}

void SkvLog(std::string_view line) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  const std::string path = SkvLogPath();
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0 && errno == ENOENT) {
    // Create the folders once; a log that cannot be written is dropped silently.
    std::string dir = path.substr(0, path.find_last_of('/'));
    for (size_t pos = 1; pos != std::string::npos;) {
      pos = dir.find('/', pos + 1);
      mkdir(dir.substr(0, pos).c_str(), 0700);
    }
    fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  }
  if (fd < 0) return;
  char stamp[64];
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  const size_t n = strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::string text(stamp, n);
  text += " [" + std::to_string(getpid()) + "] ";
  text += line;
  if (text.empty() || text.back() != '\n') text += '\n';
  // One write call per line, so lines of several processes do not interleave.
  ssize_t ignored = write(fd, text.data(), text.size());
  (void)ignored;
  close(fd);
}
