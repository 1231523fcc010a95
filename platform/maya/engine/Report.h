#pragma once
// Warnings and errors collected while reading or writing a scene.
#include <string>
#include <vector>

namespace mse {

struct Report {
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
  void warn(std::string msg) { warnings.push_back(std::move(msg)); }
  void error(std::string msg) { errors.push_back(std::move(msg)); }
  bool ok() const { return errors.empty(); }
};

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
