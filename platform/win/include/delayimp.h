// Delayed loading: the notification hook that the loader calls before it loads a library
// at the first call into it, and the record it hands the hook.
#pragma once

#include <windows.h>

// Notification codes.
enum {
  dliStartProcessing = 0,
  dliNotePreLoadLibrary = 1,  // before the library is loaded; a module returned is used
  dliNotePreGetProcAddress = 2,
  dliFailLoadLib = 3,
  dliFailGetProc = 4,
  dliNoteEndProcessing = 5,
};

struct DelayLoadInfo {
  DWORD cb;           // size of this record
  LPCSTR szDll;       // the library's file name
  HMODULE hmodCur;    // the module once loaded
  DWORD dwLastError;  // set on a failure notification
};
typedef DelayLoadInfo* PDelayLoadInfo;

typedef FARPROC (*PfnDliHook)(unsigned dliNotify, PDelayLoadInfo pdli);

// The program's notification hook, or null for none.
extern "C" const PfnDliHook __pfnDliNotifyHook2;
