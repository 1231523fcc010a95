#pragma once
// Warnings and errors collected while reading or writing a scene.
//
// A file can provoke the same message millions of times, so a report keeps only the first
// messages of each kind in full and counts the rest: memory follows the scene, not the
// number of statements that went wrong.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mse {

struct Report {
  // Messages kept in full per kind, and kinds told apart before the rest share one.
  static constexpr uint64_t kKeptPerKind = 100;
  static constexpr size_t kMaxKinds = 4096;

  // Messages of one kind beyond the ones kept.
  struct Suppressed {
    std::string kind;  // the message with its names and numbers left out
    bool error = false;
    uint64_t count = 0;
  };

  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  std::vector<Suppressed> suppressed;  // in the order the kinds first overflowed

  void warn(std::string msg) { add(std::move(msg), false); }
  void error(std::string msg) { add(std::move(msg), true); }
  bool ok() const { return errors.empty(); }

  // Takes over another report's messages and counts, within this report's bounds. With
  // errorsAsWarnings, the other's errors are kept as warnings (errors first).
  void append(Report&& other, bool errorsAsWarnings = false);

  uint64_t suppressedCount(bool error) const;
  // One line per suppressed kind, for logs: "1234 more warnings like: <kind>".
  std::vector<std::string> suppressedLines() const;

 private:
  struct KindState {
    uint64_t seen = 0;
    size_t suppressedIndex = SIZE_MAX;
  };
  using KindEntry = std::pair<const std::string, KindState>;  // severity letter + kind
  KindEntry& stateOf(std::string key, bool error);
  Suppressed& suppressedOf(KindEntry& kind, bool error);
  void add(std::string msg, bool error);
  void count(const std::string& kind, bool error, uint64_t n);
  std::unordered_map<std::string, KindState> m_kinds;
};

// What messages of one kind share: the text with quoted names and numbers blanked.
std::string messageKind(std::string_view message);

// The process-wide message log behind MGlobal::displayError/Warning/Info: printed to
// standard error as Maya prints them ("// Error: ...") and kept for tests.
void logError(const std::string& msg);
void logWarning(const std::string& msg);
void logInfo(const std::string& msg);
const std::vector<std::string>& loggedErrors();
const std::vector<std::string>& loggedWarnings();
void clearLog();
// Whether messages are also printed (tests may silence them).
void setLogEcho(bool echo);

}  // namespace mse
