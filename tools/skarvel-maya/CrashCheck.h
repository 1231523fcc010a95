// Telling a crash of the exchange process from a process that was only quitting: a crash
// leaves a report folder of its own.
#pragma once

#include <set>
#include <string>

// The report folders of exchange processes that exist now.
std::set<std::string> ExchangeCrashReports();
// A report folder that exists now and was not in `before`, or empty.
std::string NewExchangeCrashReport(const std::set<std::string>& before);
