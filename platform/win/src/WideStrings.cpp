// Wide-string helpers of Win32: lengths, bounded copies, code page conversion.
#include <afxstr.h>
#include <strsafe.h>

#include <cstring>

int lstrlenW(LPCWSTR text) { return static_cast<int>(SkvWideLength(text)); }

LPWSTR lstrcpynW(LPWSTR dest, LPCWSTR src, int maxLen) {
  if (!dest || maxLen <= 0) return dest;
  int i = 0;
  if (src)
    for (; i < maxLen - 1 && src[i]; ++i) dest[i] = src[i];
  dest[i] = 0;
  return dest;
}

int lstrcmpW(LPCWSTR a, LPCWSTR b) { return CString(a).Compare(b); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return CString(a).CompareNoCase(b); }

HRESULT StringCchCopyW(LPWSTR dest, size_t cchDest, LPCWSTR src) {
  if (!dest || cchDest == 0) return STRSAFE_E_INVALID_PARAMETER;
  dest[0] = 0;
  return StringCchCatW(dest, cchDest, src);
}

HRESULT StringCchCatW(LPWSTR dest, size_t cchDest, LPCWSTR src) {
  if (!dest || cchDest == 0) return STRSAFE_E_INVALID_PARAMETER;
  size_t len = 0;
  while (len < cchDest && dest[len]) ++len;
  if (len == cchDest) return STRSAFE_E_INVALID_PARAMETER;  // not terminated within the buffer
  if (!src) return S_OK;
  size_t i = 0;
  for (; src[i] && len + 1 < cchDest; ++i) dest[len++] = src[i];
  dest[len] = 0;
  return src[i] ? STRSAFE_E_INSUFFICIENT_BUFFER : S_OK;
}

HRESULT StringCbCatW(LPWSTR dest, size_t cbDest, LPCWSTR src) { return StringCchCatW(dest, cbDest / sizeof(WCHAR), src); }

// Narrow text is UTF-8 whatever the code page asked for; that is this platform's
// ANSI code page.
int MultiByteToWideChar(UINT, DWORD, LPCSTR text, int textLen, LPWSTR wide, int wideLen) {
  if (!text) return 0;
  const size_t n = textLen < 0 ? std::strlen(text) + 1 : static_cast<size_t>(textLen);
  const std::u16string w = SkvUtf8ToUtf16(std::string_view(text, n));
  if (wideLen == 0) return static_cast<int>(w.size());
  if (!wide || w.size() > static_cast<size_t>(wideLen)) {
    SetLastError(122);  // ERROR_INSUFFICIENT_BUFFER
    return 0;
  }
  std::memcpy(wide, w.data(), w.size() * sizeof(WCHAR));
  return static_cast<int>(w.size());
}

int WideCharToMultiByte(UINT, DWORD, LPCWSTR wide, int wideLen, LPSTR text, int textLen, LPCSTR, BOOL* usedDefault) {
  if (usedDefault) *usedDefault = FALSE;
  if (!wide) return 0;
  const size_t n = wideLen < 0 ? SkvWideLength(wide) + 1 : static_cast<size_t>(wideLen);
  const std::string s = SkvUtf16ToUtf8(std::u16string_view(wide, n));
  if (textLen == 0) return static_cast<int>(s.size());
  if (!text || s.size() > static_cast<size_t>(textLen)) {
    SetLastError(122);
    return 0;
  }
  std::memcpy(text, s.data(), s.size());
  return static_cast<int>(s.size());
}
