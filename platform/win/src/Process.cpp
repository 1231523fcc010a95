// Process-wide Win32 basics: sleeping, the process id, the last-error code.
#include <windows.h>

#include <cerrno>
#include <ctime>
#include <unistd.h>

void Sleep(DWORD milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

namespace {
thread_local DWORD gLastError = 0;
}
DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD code) { gLastError = code; }
