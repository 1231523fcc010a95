#pragma once
// The glTF validator (npm package, run by node), installed on first use into a folder of
// the build by scripts/install-gltf-validator.sh. The including target defines
// SKV_SOURCE_ROOT and SKV_BUILD_ROOT.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace skvtest {

struct GltfValidation {
  int exitCode = -1;   // 0: no errors, 1: errors, other: not validated
  std::string output;  // the error count and one line per error
};

inline std::string ShellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline GltfValidation RunCommand(const std::string& command) {
  GltfValidation result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) result.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

inline std::string GltfValidatorModules() { return std::string(SKV_BUILD_ROOT) + "/gltf-validator/node_modules"; }

// Empty when the validator is ready; otherwise why it is not, for a skip note. Installs
// it once per test program.
inline const std::string& GltfValidatorMissing() {
  static const std::string missing = [] {
    const GltfValidation install =
        RunCommand(ShellQuoted(std::string(SKV_SOURCE_ROOT) + "/scripts/install-gltf-validator.sh") + " " +
                   ShellQuoted(std::string(SKV_BUILD_ROOT) + "/gltf-validator"));
    return install.exitCode == 0 ? std::string() : "glTF validator could not be installed: " + install.output;
  }();
  return missing;
}

inline GltfValidation ValidateGltf(const std::string& file) {
  return RunCommand("node " + ShellQuoted(std::string(SKV_SOURCE_ROOT) + "/tests/support/validate-gltf.js") + " " +
                    ShellQuoted(GltfValidatorModules()) + " " + ShellQuoted(file));
}

}  // namespace skvtest
