// Crash reporting: a handler that runs a callback on a crash and collects files for the
// report.
#pragma once

#include <afxcoll.h>

#include <string>
#include <vector>

class CCrashHandler {
 public:
  void SetFlags(unsigned flags);
  unsigned GetFlags() const { return m_flags; }
  // The files are copied into the crash report.
  void AddFiles(const CStringArray& files);
  const std::vector<CString>& GetFiles() const { return m_files; }

 private:
  unsigned m_flags = 0;
  std::vector<CString> m_files;
};

typedef int (*CrashCallback)(CCrashHandler* handler);

BOOL CrashInstall(CrashCallback callback, void* reserved1, void* reserved2, unsigned flags);
void CrashUninstall();

// The longest the callback and the report together may take, in seconds (default 60).
// A crash in the middle of the allocator can leave the callback waiting forever; at the
// limit the process dies of its signal, with whatever report was written by then.
void CrashSetTimeLimit(unsigned seconds);

// The folder that holds one report folder per crash ($XDG_STATE_HOME/Skarvel/crash).
std::string CrashReportRoot();
