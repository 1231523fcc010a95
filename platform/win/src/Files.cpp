// File attributes and path helpers.
#include <afxstr.h>
#include <shlwapi.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

DWORD GetFileAttributesW(LPCWSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string path = SkvUtf16ToUtf8(fileName);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    SetLastError(errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (access(path.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

LPWSTR PathAddBackslashW(LPWSTR path) {
  if (!path) return nullptr;
  size_t len = 0;
  while (len < MAX_PATH && path[len]) ++len;
  if (len >= MAX_PATH) return nullptr;
  if (len > 0 && path[len - 1] == u'/') return path + len;
  if (len + 1 >= MAX_PATH) return nullptr;
  path[len] = u'/';
  path[len + 1] = 0;
  return path + len + 1;
}

BOOL PathFileExistsW(LPCWSTR path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

BOOL PathIsDirectoryW(LPCWSTR path) {
  const DWORD a = GetFileAttributesW(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}
