#include "SkarvelTool.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace skvtest {

namespace {

const std::filesystem::path kBinDir = SKV_BIN_DIR;

std::filesystem::path ToolPath() { return kBinDir / "skarvel-maya"; }

}  // namespace

SkarvelTool::SkarvelTool() {
  for (const char* program : {"skarvel-maya", "trabble2016"})
    if (::access((kBinDir / program).c_str(), X_OK) != 0) m_missing = std::string(program) + " is not built";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config == nullptr) {
    m_missing = "no private configuration folder";
    return;
  }
  m_root = std::filesystem::path(config).parent_path() / "skarvel-tool";
  std::error_code ec;
  std::filesystem::create_directories(m_root / "home", ec);
  // The host installation is this build's bin/, as an installer would record it.
  std::ofstream(m_root / "registry.ini") << "[SOFTWARE\\Drevalis\\Skarvel]\nDIR=" << kBinDir.string() << "\n";
  ::setenv("SKARVEL_MACHINE_REGISTRY", (m_root / "registry.ini").c_str(), 1);
  ::setenv("SKARVEL_LOG", (m_root / "exchange.log").c_str(), 1);
  ::setenv("HOME", (m_root / "home").c_str(), 1);
}

SkarvelTool::~SkarvelTool() {
  if (Available()) Run({"quit"}, 20000);
}

SkarvelTool::Result SkarvelTool::Run(const std::vector<std::string>& args, unsigned timeoutMs) {
  Result result;
  if (!Available()) {
    result.errors = m_missing;
    return result;
  }
  const std::filesystem::path errors = m_root / "stderr.txt";
  const std::string program = ToolPath().string();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.errors = "cannot start " + program + ": " + std::strerror(rc);
    return result;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return result;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      result.errors = program + ": stopped after " + std::to_string(timeoutMs) + " ms";
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::ifstream in(errors);
  std::stringstream text;
  text << in.rdbuf();
  result.errors = text.str();
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace skvtest
