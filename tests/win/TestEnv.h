// Hermetic environment for platform tests: every per-user and machine location points
// into a fresh temporary folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ScopedTestEnv {
 public:
  ScopedTestEnv() {
    char pattern[] = "/tmp/skwin-test-XXXXXX";
    root = mkdtemp(pattern);
    for (const char* d : {"run", "config", "state"}) std::filesystem::create_directories(root + "/" + d);
    std::filesystem::permissions(root + "/run", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    setenv("SKARVEL_MACHINE_REGISTRY", (root + "/registry.ini").c_str(), 1);
    unsetenv("SKARVEL_LOG");
  }
  ~ScopedTestEnv() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(root + "/" + relative).parent_path());
    std::ofstream(root + "/" + relative, std::ios::binary) << text;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root + "/" + relative, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string root;
};
