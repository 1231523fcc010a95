// Pulled from the archive only when the program defines no notification hook of its own.
#include <delayimp.h>

extern "C" const PfnDliHook __pfnDliNotifyHook2 = nullptr;
