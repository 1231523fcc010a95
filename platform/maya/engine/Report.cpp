#include "Report.h"

#include <cstdio>

namespace mse {

namespace {
struct Log {
  std::vector<std::string> errors, warnings;
  bool echo = true;
};
Log& log() {
  static Log l;
  return l;
}
// The log keeps the latest messages; a long conversion cannot grow it without bound.
constexpr size_t kMaxKept = 10000;
void keep(std::vector<std::string>& v, const std::string& m) {
  if (v.size() >= kMaxKept) v.erase(v.begin(), v.begin() + kMaxKept / 2);
  v.push_back(m);
}
}  // namespace

void logError(const std::string& msg) {
  keep(log().errors, msg);
  if (log().echo) std::fprintf(stderr, "// Error: %s\n", msg.c_str());
}
void logWarning(const std::string& msg) {
  keep(log().warnings, msg);
  if (log().echo) std::fprintf(stderr, "// Warning: %s\n", msg.c_str());
}
void logInfo(const std::string& msg) {
  if (log().echo) std::fprintf(stderr, "%s\n", msg.c_str());
}
const std::vector<std::string>& loggedErrors() { return log().errors; }
const std::vector<std::string>& loggedWarnings() { return log().warnings; }
void clearLog() {
  log().errors.clear();
  log().warnings.clear();
}
void setLogEcho(bool echo) { log().echo = echo; }

}  // namespace mse
