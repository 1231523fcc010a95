#include "CrashCheck.h"

#include <KivTools.h>

#include <filesystem>

namespace fs = std::filesystem;

std::set<std::string> ExchangeCrashReports() {
  std::set<std::string> folders;
  std::error_code ec;
  for (fs::directory_iterator it(CrashReportRoot(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("trabble", 0) == 0) folders.insert(it->path().string());
  }
  return folders;
}

std::string NewExchangeCrashReport(const std::set<std::string>& before) {
  for (const std::string& folder : ExchangeCrashReports())
    if (!before.count(folder)) return folder;
  return {};
}
