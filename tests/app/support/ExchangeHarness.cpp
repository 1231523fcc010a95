#include "ExchangeHarness.h"

#include <KivTools/WindowLookup.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr char16_t kExchangeClass[] = u"SkarvelMayaWindow12.75";

void MakeDir(const std::string& path) { mkdir(path.c_str(), 0700); }

}  // namespace

namespace {
const char* const kEnvNames[] = {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "TMPDIR",
                                 "SKARVEL_MACHINE_REGISTRY", "SKARVEL_LOG", "LD_LIBRARY_PATH"};
}  // namespace

ExchangeEnv::ExchangeEnv() {
  for (const char* name : kEnvNames) {
    const char* value = std::getenv(name);
    m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  for (const char* d : {"run", "config", "state", "tmp"}) MakeDir(Path(d));
  setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
  setenv("TMPDIR", Path("tmp").c_str(), 1);
  setenv("SKARVEL_MACHINE_REGISTRY", Path("registry.ini").c_str(), 1);
  unsetenv("SKARVEL_LOG");
  // The default search must not reach past the installation.
  unsetenv("LD_LIBRARY_PATH");
}

ExchangeEnv::~ExchangeEnv() {
  for (const auto& [name, value] : m_saved) {
    if (value)
      setenv(name.c_str(), value->c_str(), 1);
    else
      unsetenv(name.c_str());
  }
}

void ExchangeEnv::SetHostDirectory(const char* directory) {
  if (!directory) {
    unlink(Path("registry.ini").c_str());
    return;
  }
  WriteText(Path("registry.ini"), std::string("[SOFTWARE\\Drevalis\\Skarvel]\nDIR=") + directory + "\n");
}

std::string ExchangeEnv::LogPath(const std::string& program) const {
  return Path("state/Skarvel/" + program + ".log");
}

std::string ExchangeEnv::CrashRoot() const { return Path("state/Skarvel/crash"); }

std::string ExchangeEnv::ProfilePath() const { return Path("config/Drevalis/Trabble.ini"); }

ExchangeProcess::~ExchangeProcess() {
  if (m_pid > 0 && !m_reaped) {
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
}

bool ExchangeProcess::Start(const std::string& program, const std::string& outputFile,
                            const std::vector<std::string>& args) {
  // Crashes are expected in some tests; their core files are not.
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) m_pid = -1;
  m_reaped = false;
  return rc == 0;
}

HWND ExchangeProcess::WaitForWindow(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = FindWindowByClassName(kExchangeClass)) return window;
    if (m_reaped) return nullptr;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_reaped = true;
      m_status = status;
      return nullptr;
    }
    if (GetTickCount() - start > timeoutMs) return nullptr;
    usleep(10 * 1000);
  }
}

bool ExchangeProcess::WaitExit(DWORD timeoutMs, int* status) {
  if (m_pid <= 0) return false;
  const DWORD start = GetTickCount();
  for (;;) {
    if (m_reaped || waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
      m_reaped = true;
      *status = m_status;
      return true;
    }
    if (GetTickCount() - start > timeoutMs) return false;
    usleep(5 * 1000);
  }
}

bool ExchangeProcess::Signal(int sig) const {
  // The main thread's id is the process id.
  return m_pid > 0 && !m_reaped && syscall(SYS_tgkill, m_pid, m_pid, sig) == 0;
}

bool ExchangeProcess::Pause() {
  if (m_pid <= 0 || m_reaped || kill(m_pid, SIGSTOP) != 0) return false;
  int status = 0;
  for (;;) {
    const pid_t got = waitpid(m_pid, &status, WUNTRACED);
    if (got == m_pid && WIFSTOPPED(status)) return true;
    if (got == m_pid) {
      m_reaped = true;
      m_status = status;
      return false;
    }
    if (got < 0 && errno != EINTR) return false;
  }
}

bool ExchangeProcess::Resume() { return m_pid > 0 && !m_reaped && kill(m_pid, SIGCONT) == 0; }

bool ExchangeProcess::RunsOwnCode() const {
  // The last field is the user-space instruction pointer of the stopped thread.
  std::istringstream syscallLine(ReadText("/proc/" + std::to_string(m_pid) + "/syscall"));
  std::string field, last;
  while (syscallLine >> field) last = field;
  if (last.rfind("0x", 0) != 0) return false;
  const unsigned long pc = std::stoul(last, nullptr, 16);
  char real[PATH_MAX];
  const std::string bin = realpath(BinDir().c_str(), real) ? std::string(real) + "/" : BinDir() + "/";
  std::istringstream maps(ReadText("/proc/" + std::to_string(m_pid) + "/maps"));
  for (std::string line; std::getline(maps, line);) {
    unsigned long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) != 2 || pc < from || pc >= to) continue;
    const size_t slash = line.find('/');
    if (slash == std::string::npos) return false;
    const std::string path = line.substr(slash);
    // Not the launcher: a sanitizer's runtime, allocator included, is linked into it.
    return path.rfind(bin, 0) == 0 && path.find('/', bin.size()) == std::string::npos &&
           path.size() > 3 && path.compare(path.size() - 3, 3, ".so") == 0;
  }
  return false;
}

bool ExchangeProcess::WaitsForMessages() const {
  // The first field is the number of the system call the thread is blocked in: poll or ppoll.
  std::istringstream syscallLine(ReadText("/proc/" + std::to_string(m_pid) + "/syscall"));
  std::string number;
  syscallLine >> number;
  return number == std::to_string(SYS_poll) || number == std::to_string(SYS_ppoll);
}

bool ExchangeProcess::SignalWhen(const std::function<bool()>& when, int sig, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start <= timeoutMs) {
    if (!Pause()) return false;
    if (when()) {
      const bool sent = Signal(sig);
      Resume();
      return sent;
    }
    Resume();
    usleep(1000);
  }
  return false;
}

std::string ExchangeProgram(const std::string& year) { return BinDir() + "/trabble" + year; }
