#include "app/HostLibraryLocator.h"

#include <shlwapi.h>
#include <strsafe.h>

namespace {
// The directory buffer: 260 characters and the terminator.
constexpr DWORD kDirectoryChars = MAX_PATH + 1;
}  // namespace

void GetHostDirectory(LPWSTR directory, DWORD size) {
  const size_t chars = size / sizeof(WCHAR);
  if (!directory || chars == 0) return;
  directory[0] = 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SKV_HOST_KEY, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
    DWORD bytes = static_cast<DWORD>(chars * sizeof(WCHAR));
    if (RegQueryValueExW(key, SKV_HOST_DIR_VALUE, nullptr, nullptr, reinterpret_cast<LPBYTE>(directory), &bytes) ==
        ERROR_SUCCESS) {
      // A value stored without its terminator still ends inside the buffer.
      const size_t end = bytes / sizeof(WCHAR);
      directory[end < chars ? end : chars - 1] = 0;
    } else {
      // A failed read may leave anything in the buffer.
      directory[0] = 0;
    }
    RegCloseKey(key);
  }
  StringCchCatW(directory, chars, u"/");
  if (GetFileAttributesW(directory) == INVALID_FILE_ATTRIBUTES)
    MessageBoxW(nullptr, SKV_HOST_SETUP_MESSAGE, nullptr, MB_ICONERROR);
}

FARPROC LoadHostLibrary(unsigned dliNotify, PDelayLoadInfo pdli) {
  if (dliNotify != dliNotePreLoadLibrary || !pdli || !pdli->szDll) return nullptr;

  WCHAR name[MAX_PATH];
  if (MultiByteToWideChar(CP_ACP, 0, pdli->szDll, -1, name, MAX_PATH) <= 0) return nullptr;
  name[MAX_PATH - 1] = 0;

  WCHAR directory[kDirectoryChars];
  GetHostDirectory(directory, sizeof directory);
  PathAddBackslashW(directory);

  // A path cut short could name another file: such a library is left to the default search.
  WCHAR path[MAX_PATH];
  if (StringCchCopyW(path, MAX_PATH, directory) != S_OK || StringCchCatW(path, MAX_PATH, name) != S_OK)
    return nullptr;
  return reinterpret_cast<FARPROC>(LoadLibraryW(path));
}
