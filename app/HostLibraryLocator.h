// The host library locator: the delayed-loading notification hook that loads the host
// libraries from the host's installation directory, which the machine-wide registry
// records.
#pragma once

#include <windows.h>

#include <delayimp.h>

// Registry key and value of the host installation directory.
#define SKV_HOST_KEY u"SOFTWARE\\Drevalis\\Skarvel"
#define SKV_HOST_DIR_VALUE u"DIR"
// Shown when the registry names a directory that does not exist.
#define SKV_HOST_SETUP_MESSAGE u"Skarvel incorrectly setup.\nPlease reinstall the application."

// Notification code 1 (before a library is loaded): the library loaded from the host
// directory, or null so that the loader goes on with its default search. Null for any
// other code.
FARPROC LoadHostLibrary(unsigned dliNotify, PDelayLoadInfo pdli);

// Fills directory (size bytes) with the host directory followed by a separator; "/" when
// the registry has no entry.
void GetHostDirectory(LPWSTR directory, DWORD size);
