// The program's delayed-loading notification hook, in place before any code runs.
#include "app/HostLibraryLocator.h"

extern "C" const PfnDliHook __pfnDliNotifyHook2 = LoadHostLibrary;
