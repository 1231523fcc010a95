// One run of the exchange process as the host starts it, in an isolated environment:
// started, watched and, should a test fail half-way, ended so that nothing outlives it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class IsolatedEnv;

// The exchange window's class: what the host looks the process up by.
inline constexpr char16_t kExchangeWindowClass[] = u"SkarvelMayaWindow12.75";

// The built deliverable of a Maya version, as installed in the build's bin/.
std::string DeliverablePath(const std::string& version);

class ExchangeChild {
 public:
  // Starts program with the arguments after the program name and the environment's
  // variables plus extraEnv ("NAME=value"); its standard output and error go to a file
  // of the environment. Check Started().
  // With errorFd, standard error goes there instead (a terminal, for example).
  ExchangeChild(const IsolatedEnv& env, const std::string& program, const std::vector<std::string>& args = {},
                const std::vector<std::string>& extraEnv = {}, int errorFd = -1);
  ~ExchangeChild();
  ExchangeChild(const ExchangeChild&) = delete;
  ExchangeChild& operator=(const ExchangeChild&) = delete;

  bool Started() const { return m_pid > 0; }
  const std::string& StartError() const { return m_startError; }
  pid_t Pid() const { return m_pid; }

  // The exit status once the process has ended within timeoutMs, else nothing. A
  // process ended by a signal reports 128 + the signal, as a shell does.
  std::optional<int> WaitExit(unsigned timeoutMs);
  // True while the process has not ended (reaps it when it has).
  bool Running();
  // Milliseconds from the start to the moment WaitExit saw the end.
  unsigned long long LifetimeMs() const { return m_endMs - m_startMs; }

  // The exchange window once it exists, or null when it did not appear in time or the
  // process ended first.
  HWND WaitForWindow(unsigned timeoutMs);

  std::string Output() const;

 private:
  const IsolatedEnv& m_env;
  std::string m_outputFile;
  std::string m_startError;
  pid_t m_pid = -1;
  std::optional<int> m_status;
  unsigned long long m_startMs = 0;
  unsigned long long m_endMs = 0;
};

unsigned long long MonotonicMs();
