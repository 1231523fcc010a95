#include "ExchangeChild.h"

#include "IsolatedEnv.h"

#include <KivTools/WindowLookup.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

unsigned long long MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<unsigned long long>(ts.tv_sec) * 1000ull + static_cast<unsigned long long>(ts.tv_nsec) / 1000000ull;
}

std::string DeliverablePath(const std::string& version) { return std::string(SKV_BIN_DIR) + "/trabble" + version; }

ExchangeChild::ExchangeChild(const IsolatedEnv& env, const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& extraEnv, int errorFd)
    : m_env(env) {
  static std::atomic<int> counter{0};
  m_outputFile = env.Path("output-" + std::to_string(++counter) + ".txt");

  std::vector<std::string> envStrings = env.ChildEnvironment();
  envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, m_outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, errorFd >= 0 ? errorFd : 1, 2);
  m_startMs = MonotonicMs();
  const int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    m_pid = -1;
    m_startError = program + ": " + std::strerror(rc);
  }
}

ExchangeChild::~ExchangeChild() {
  if (m_pid > 0 && !m_status) {
    kill(m_pid, SIGKILL);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
}

std::optional<int> ExchangeChild::WaitExit(unsigned timeoutMs) {
  if (m_pid <= 0 || m_status) return m_status;
  const unsigned long long until = MonotonicMs() + timeoutMs;
  for (;;) {
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
      m_endMs = MonotonicMs();
      m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return m_status;
    }
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (MonotonicMs() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool ExchangeChild::Running() { return m_pid > 0 && !WaitExit(0); }

HWND ExchangeChild::WaitForWindow(unsigned timeoutMs) {
  const unsigned long long until = MonotonicMs() + timeoutMs;
  for (;;) {
    if (HWND window = FindWindowByClassName(kExchangeWindowClass)) return window;
    if (!Running() || MonotonicMs() >= until) return nullptr;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string ExchangeChild::Output() const { return m_env.ReadFile(m_outputFile.substr(m_env.Root().size() + 1)); }
