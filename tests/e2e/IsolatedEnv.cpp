#include "IsolatedEnv.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>

extern char** environ;

namespace {

// Variables that would make the child share state with the machine or the user.
const char* const kReplaced[] = {"XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME",
                                 "SKARVEL_MACHINE_REGISTRY", "SKARVEL_LOG", "SKARVEL_TICK_OFFSET", "HOME"};

bool IsReplaced(const char* entry) {
  for (const char* name : kReplaced) {
    const size_t n = std::strlen(name);
    if (std::strncmp(entry, name, n) == 0 && entry[n] == '=') return true;
  }
  return false;
}

}  // namespace

IsolatedEnv::IsolatedEnv() {
  char pattern[] = "/tmp/skv-e2e-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  m_root = pattern;
  for (const char* d : {"run", "config", "state", "home", "files"}) std::filesystem::create_directories(Path(d));
  chmod(Path("run").c_str(), 0700);
  setenv("XDG_RUNTIME_DIR", Path("run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
  setenv("SKARVEL_MACHINE_REGISTRY", Path("registry.ini").c_str(), 1);
  setenv("SKARVEL_LOG", Path("client.log").c_str(), 1);
  unsetenv("SKARVEL_TICK_OFFSET");
}

IsolatedEnv::~IsolatedEnv() {
  std::error_code ec;
  std::filesystem::remove_all(m_root, ec);
}

std::vector<std::string> IsolatedEnv::ChildEnvironment() const {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!IsReplaced(*e)) env.emplace_back(*e);
  env.push_back("XDG_RUNTIME_DIR=" + Path("run"));
  env.push_back("XDG_CONFIG_HOME=" + Path("config"));
  env.push_back("XDG_STATE_HOME=" + Path("state"));
  env.push_back("SKARVEL_MACHINE_REGISTRY=" + Path("registry.ini"));
  env.push_back("SKARVEL_LOG=" + Path("exchange.log"));
  env.push_back("HOME=" + Path("home"));
  return env;
}

std::string IsolatedEnv::ReadFile(const std::string& relative) const {
  std::ifstream in(Path(relative), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void IsolatedEnv::WriteFile(const std::string& relative, const std::string& text) const {
  std::filesystem::create_directories(std::filesystem::path(Path(relative)).parent_path());
  std::ofstream(Path(relative), std::ios::binary) << text;
}
