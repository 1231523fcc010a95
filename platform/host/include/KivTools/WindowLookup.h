// Finding windows of other processes.
#pragma once

#include <windows.h>

// The window registered under that class, or null.
HWND FindWindowByClassName(LPCWSTR className);
