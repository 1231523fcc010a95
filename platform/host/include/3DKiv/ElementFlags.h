// The flag word carried by every list element and face.
#pragma once

#include <windows.h>

class CElementFlags {
 public:
  DWORD GetFlags() const { return m_dwFlags; }
  void SetFlags(DWORD flags) { m_dwFlags = flags; }
  BOOL IsFlagSet(DWORD flag) const { return (m_dwFlags & flag) != 0; }
  void SetFlag(DWORD flag, bool on = true) { m_dwFlags = on ? (m_dwFlags | flag) : (m_dwFlags & ~flag); }
  void ClearFlag(DWORD flag) { m_dwFlags &= ~flag; }

  DWORD m_dwFlags = 0;
};
