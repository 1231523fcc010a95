// Options handed to the host's file readers and writers.
#pragma once

#include <windows.h>

class CIoOptions {
 public:
  explicit CIoOptions(DWORD flags = 0) : m_dwFlags(flags) {}
  virtual ~CIoOptions() = default;

  DWORD GetFlags() const { return m_dwFlags; }
  void SetFlags(DWORD flags) { m_dwFlags = flags; }

  DWORD m_dwFlags;
};
