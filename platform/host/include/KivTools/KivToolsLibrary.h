// Life cycle of the utility library and its plug-in directory.
#pragma once

#include <afxstr.h>

// First and last calls into the library; the flags select subsystems (255: all).
BOOL InitKivTools(UINT flags);
void CloseKivTools(UINT flags);
BOOL IsKivToolsInitialized();

// Directory the host loads its plug-ins from, and the plug-in family filter (a FOURCC).
void SetPluginsDirectory(LPCWSTR directory);
CString GetPluginsDirectory();
void FilterPlugins(DWORD family);
DWORD GetPluginsFilter();
