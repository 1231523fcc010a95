// Shell path helpers. The folder separator on this platform is '/'.
#pragma once

#include <windows.h>

// Adds a separator unless the path already ends in one. The buffer holds MAX_PATH
// characters; returns the address of the terminator, or null when there is no room.
LPWSTR PathAddBackslashW(LPWSTR path);
#define PathAddBackslash PathAddBackslashW
BOOL PathFileExistsW(LPCWSTR path);
BOOL PathIsDirectoryW(LPCWSTR path);
#define PathFileExists PathFileExistsW
#define PathIsDirectory PathIsDirectoryW
