// Finding the exchange process's window, starting the process when there is none.
#pragma once

#include <windows.h>

#include <string>

struct ExchangeTarget {
  std::string version = "2016";  // selects bin/trabble<version> beside this program
  DWORD startTimeoutMs = 30000;
};

// The exchange window, started if needed; null with a one-line reason in *error.
HWND FindOrStartExchange(const ExchangeTarget& target, std::string* error);
// The exchange window if one runs, else null.
HWND FindExchange();
// Where the exchange process of that version logs (its standard error goes there too).
std::string ExchangeLogPath(const std::string& version);
