#include <KivTools/WindowLookup.h>

HWND FindWindowByClassName(LPCWSTR className) {
  if (!className || !*className) return nullptr;
  return FindWindowW(className, nullptr);
}
