// Runs this build's skarvel-maya the way a person does, against the real exchange process
// it starts (trabble2016 of the same bin/). The registry, logs and home of both live in the
// test's private tree, so the process is this test's alone.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace skvtest {

class SkarvelTool {
 public:
  // Needs the private per-user locations of ConversionTest's environment.
  SkarvelTool();
  // Ends the exchange process it may have started.
  ~SkarvelTool();
  SkarvelTool(const SkarvelTool&) = delete;
  SkarvelTool& operator=(const SkarvelTool&) = delete;

  // False (with the reason in Missing()) when the build holds no skarvel-maya or trabble2016.
  bool Available() const { return m_missing.empty(); }
  const std::string& Missing() const { return m_missing; }

  struct Result {
    int exitCode = -1;   // -1 when it could not be run or had to be stopped
    std::string errors;  // what it wrote to standard error
  };
  // skarvel-maya with these arguments; stopped after timeoutMs.
  Result Run(const std::vector<std::string>& args, unsigned timeoutMs = 60000);

 private:
  std::filesystem::path m_root;
  std::string m_missing;
};

}  // namespace skvtest
