#include "Env.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace skwin {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeDirectory() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = getpwuid(getuid())) return pw->pw_dir ? pw->pw_dir : "/";
  return "/";
}

std::string XdgHome(const char* variable, const char* fallbackBelowHome) {
  std::string v = Env(variable);
  if (!v.empty() && v[0] == '/') return v;
  return HomeDirectory() + "/" + fallbackBelowHome;
}

static std::string ExePath() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramName() {
  const std::string exe = ExePath();
  const size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? exe : exe.substr(slash + 1);
}

std::string ProgramDirectory() {
  const std::string exe = ExePath();
  const size_t slash = exe.find_last_of('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

}  // namespace skwin
