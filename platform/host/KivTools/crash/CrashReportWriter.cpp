#include "CrashReportWriter.h"

#include <KivTools/KivToolsLibrary.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <pwd.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (segmentation fault)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGFPE: return "SIGFPE (floating-point error)";
    case SIGABRT: return "SIGABRT (abort)";
  }
  return "signal " + std::to_string(sig);
}

bool MakeDirs(const std::string& dir) {
  for (size_t pos = 1;; ++pos) {
    pos = dir.find('/', pos);
    const std::string part = dir.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) return true;
  }
}

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

bool CopyFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  close(in);
  close(out);
  return ok;
}

std::string ProgramPath() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string("unknown");
}

}  // namespace

std::string KivCrashRoot() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
    }
    base = std::string(home) + "/.local/state";
  }
  return base + "/Skarvel/crash";
}

std::string CrashReportRoot() { return KivCrashRoot(); }

std::string KivWriteCrashReport(int sig, const siginfo_t* info, const CCrashHandler& handler, int callbackCrash) {
  const std::string program = ProgramPath();
  const std::string programName = program.substr(program.find_last_of('/') + 1);
  const time_t now = time(nullptr);
  tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  char when[64];
  strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);

  const std::string root = KivCrashRoot();
  if (!MakeDirs(root)) return {};
  std::string folder = root + "/" + programName + "-" + stamp + "-" + std::to_string(getpid());
  for (int i = 1; mkdir(folder.c_str(), 0700) != 0; ++i) {
    if (errno != EEXIST || i > 100) return {};
    folder = root + "/" + programName + "-" + stamp + "-" + std::to_string(getpid()) + "-" + std::to_string(i);
  }

  // Attached files are copied under their own names; a clash gets a number in front.
  std::string attached;
  std::set<std::string> used;
  for (const CString& file : handler.GetFiles()) {
    const std::string path = file.ToUtf8();
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.empty()) name = "file";
    for (int i = 1; used.count(name); ++i) name = std::to_string(i) + "-" + name;
    used.insert(name);
    const bool copied = CopyFile(path, folder + "/" + name);
    attached += "  " + path + (copied ? " -> " + name : " (could not be copied)") + "\n";
  }

  std::string text = "Crash report\n";
  text += "signal: " + SignalName(sig);
  if (info && (sig == SIGSEGV || sig == SIGBUS)) {
    char addr[32];
    std::snprintf(addr, sizeof addr, "%p", info->si_addr);
    text += std::string(" at address ") + addr;
  }
  text += "\ntime: " + std::string(when) + "\n";
  text += "program: " + program + "\n";
  text += "process: " + std::to_string(getpid()) + "\n";
  text += "flags: " + std::to_string(handler.GetFlags()) + "\n";
  if (callbackCrash) text += "callback: crashed with " + SignalName(callbackCrash) + "\n";
  text += "plug-in directory: " + GetPluginsDirectory().ToUtf8() + "\n";
  text += "files:\n" + (attached.empty() ? std::string("  (none)\n") : attached);
  text += "backtrace:\n";

  const std::string reportPath = folder + "/report.txt";
  const int fd = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return folder;
  WriteAll(fd, text);
  void* frames[64];
  const int n = backtrace(frames, 64);
  backtrace_symbols_fd(frames, n, fd);
  close(fd);
  return folder;
}
