// Running the real exchange process from a test: a hermetic environment (every per-user
// and machine location inside a fresh temporary folder, shared by the test and the
// process so that the test finds its window), and a child process that the test starts,
// signals and reaps.
#pragma once

#include <windows.h>

#include "ScratchFiles.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <sys/types.h>
#include <vector>

// The hermetic environment, applied to this process on construction and undone on
// destruction.
class ExchangeEnv {
 public:
  ExchangeEnv();
  ~ExchangeEnv();

  const std::string& Root() const { return m_dir.Root(); }
  std::string Path(const std::string& relative) const { return m_dir.Path(relative); }

  // The machine-wide registry entry of the host directory; nullptr for no entry.
  void SetHostDirectory(const char* directory);
  std::string LogPath(const std::string& program) const;
  std::string CrashRoot() const;
  // The per-user profile of the exchange process.
  std::string ProfilePath() const;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
  ScratchDir m_dir;
};

class ExchangeProcess {
 public:
  ExchangeProcess() = default;
  ~ExchangeProcess();  // a process still running is killed and reaped
  ExchangeProcess(const ExchangeProcess&) = delete;
  ExchangeProcess& operator=(const ExchangeProcess&) = delete;

  // Standard output and error go to outputFile; no core file is written on a crash.
  bool Start(const std::string& program, const std::string& outputFile, const std::vector<std::string>& args = {});
  pid_t Pid() const { return m_pid; }
  // The exchange window once it exists; null when the process ended first or on timeout.
  HWND WaitForWindow(DWORD timeoutMs);
  // True once the process has ended, with its wait status.
  bool WaitExit(DWORD timeoutMs, int* status);
  // Sends sig to the process's main thread, the one that runs the requests.
  bool Signal(int sig) const;
  // Stops the process and returns once it is stopped; Resume lets it go on. While it is
  // stopped a test can look at where it is without it moving on.
  bool Pause();
  bool Resume();
  // Pauses the process every millisecond of its running until `when` holds, then sends sig
  // and lets it go on, so the signal arrives in the state `when` saw.
  bool SignalWhen(const std::function<bool()>& when, int sig, DWORD timeoutMs);
  // While paused, where the main thread is. In code loaded from this build's folder, where
  // a fault of the program would happen, in one of its shared libraries (a signal in the
  // middle of the C library could leave its allocator unusable for the crash report):
  bool RunsOwnCode() const;
  // Waiting in the message loop for the next message:
  bool WaitsForMessages() const;

 private:
  pid_t m_pid = -1;
  bool m_reaped = false;
  int m_status = 0;
};

// The deliverable of a Maya version in this build.
std::string ExchangeProgram(const std::string& year = "2016");
