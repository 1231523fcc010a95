// Message boxes: there is no screen, so the message goes to standard error and the log.
#include <afxstr.h>
#include <skwin/Platform.h>

#include <cstdio>

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT) {
  std::string message = text ? SkvUtf16ToUtf8(text) : std::string();
  if (caption && *caption) message = SkvUtf16ToUtf8(caption) + ": " + message;
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  SkvLog("message box: " + message);
  return IDOK;
}
