#include "Report.h"

#include <cstdio>

namespace mse {

std::string messageKind(std::string_view m) {
  constexpr size_t kMaxKindLength = 160;
  std::string k;
  k.reserve(std::min(m.size(), kMaxKindLength));
  for (size_t i = 0; i < m.size() && k.size() < kMaxKindLength;) {
    const char c = m[i];
    if (c == '\'' || c == '"') {
      const size_t end = m.find(c, i + 1);
      if (end != std::string_view::npos) {
        k += c;
        k += '*';
        k += c;
        i = end + 1;
        continue;
      }
    }
    if (c >= '0' && c <= '9') {
      while (i < m.size() && ((m[i] >= '0' && m[i] <= '9') || m[i] == '.')) ++i;
      k += '#';
      continue;
    }
    k += c;
    ++i;
  }
  return k;
}

// The state of a kind; past the kind limit new kinds share one.
Report::KindEntry& Report::stateOf(std::string key, bool isError) {
  auto it = m_kinds.find(key);
  if (it == m_kinds.end()) {
    if (m_kinds.size() >= kMaxKinds) key = isError ? "E(other errors)" : "W(other warnings)";
    it = m_kinds.try_emplace(std::move(key)).first;
  }
  return *it;
}

Report::Suppressed& Report::suppressedOf(KindEntry& k, bool isError) {
  if (k.second.suppressedIndex == SIZE_MAX) {
    k.second.suppressedIndex = suppressed.size();
    suppressed.push_back({k.first.substr(1), isError, 0});
  }
  return suppressed[k.second.suppressedIndex];
}

void Report::add(std::string msg, bool isError) {
  KindEntry& k = stateOf((isError ? "E" : "W") + messageKind(msg), isError);
  if (++k.second.seen <= kKeptPerKind) {
    (isError ? errors : warnings).push_back(std::move(msg));
    return;
  }
  ++suppressedOf(k, isError).count;
}

void Report::count(const std::string& kind, bool isError, uint64_t n) {
  KindEntry& k = stateOf((isError ? "E" : "W") + kind, isError);
  k.second.seen += n;
  suppressedOf(k, isError).count += n;
}

void Report::append(Report&& other, bool errorsAsWarnings) {
  if (errorsAsWarnings) {
    for (auto& e : other.errors) add(std::move(e), false);
  }
  for (auto& w : other.warnings) add(std::move(w), false);
  if (!errorsAsWarnings) {
    for (auto& e : other.errors) add(std::move(e), true);
  }
  for (const auto& s : other.suppressed) count(s.kind, s.error && !errorsAsWarnings, s.count);
  other.warnings.clear();
  other.errors.clear();
  other.suppressed.clear();
  other.m_kinds.clear();
}

uint64_t Report::suppressedCount(bool isError) const {
  uint64_t n = 0;
  for (const auto& s : suppressed)
    if (s.error == isError) n += s.count;
  return n;
}

std::vector<std::string> Report::suppressedLines() const {
  std::vector<std::string> lines;
  lines.reserve(suppressed.size());
  for (const auto& s : suppressed)
    lines.push_back(std::to_string(s.count) + (s.error ? " more errors like: " : " more warnings like: ") + s.kind);
  return lines;
}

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
