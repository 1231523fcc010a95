#include "ExchangeProcess.h"

#include <KivTools/WindowLookup.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char16_t kExchangeClass[] = u"SkarvelMayaWindow12.75";

std::string ProgramDirectory() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string exe(buf, static_cast<size_t>(n));
  return exe.substr(0, exe.find_last_of('/'));
}

void MakeParents(const std::string& path) {
  for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos) mkdir(path.substr(0, pos).c_str(), 0700);
}

}  // namespace

std::string ExchangeLogPath(const std::string& version) {
  if (const char* log = std::getenv("SKARVEL_LOG"); log && *log) return log;
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.local/state";
  }
  return base + "/Skarvel/trabble" + version + ".log";
}

HWND FindExchange() { return FindWindowByClassName(kExchangeClass); }

HWND FindOrStartExchange(const ExchangeTarget& target, std::string* error) {
  if (HWND window = FindExchange()) return window;

  const std::string program = ProgramDirectory() + "/trabble" + target.version;
  if (access(program.c_str(), X_OK) != 0) {
    *error = "exchange process could not be started: " + program + ": " + std::strerror(errno);
    return nullptr;
  }
  // The process outlives this command (a later call reuses it), so it gets a session of
  // its own and no terminal or pipe of ours: its output goes to its log.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  const std::string log = ExchangeLogPath(target.version);
  MakeParents(log);
  const int logFd = open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (logFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, logFd, 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (logFd >= 0) close(logFd);
  if (rc != 0) {
    *error = "exchange process could not be started: " + program + ": " + std::strerror(rc);
    return nullptr;
  }

  const DWORD start = GetTickCount();
  bool exited = false;
  DWORD exitedAt = 0;
  int status = 0;
  for (;;) {
    if (HWND window = FindExchange()) return window;
    const DWORD elapsed = GetTickCount() - start;
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
      exited = true;
      exitedAt = elapsed;
    }
    // A process that ended may have lost the race to an instance started at the same
    // moment; that one's window gets a little time to appear.
    if (exited && elapsed - exitedAt > 2000) break;
    if (elapsed > target.startTimeoutMs) {
      *error = "exchange process did not open its window within " + std::to_string(target.startTimeoutMs / 1000) +
               " s (see " + log + ")";
      return nullptr;
    }
    Sleep(20);
  }
  if (WIFSIGNALED(status))
    *error = "exchange process could not be started: it died of signal " + std::to_string(WTERMSIG(status)) +
             " (see " + log + ")";
  else
    *error = "exchange process could not be started: it ended without opening its window (see " + log + ")";
  return nullptr;
}
