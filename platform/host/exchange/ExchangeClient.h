// The host side of the exchange protocol: requests sent to an exchange window, which
// answers each on the same connection.
#pragma once

#include <windows.h>
#include <afxstr.h>

class C3DScene;

enum class ExOutcome {
  kOk,        // answered with success
  kFailed,    // answered with an error (the message says which)
  kNoAnswer,  // no usable answer: the window is gone, the process ended, or the answer was bad
};

// The scene read from a Maya file into *scene (owned by the caller) on kOk.
ExOutcome ExRequestRead(HWND window, LPCWSTR path, C3DScene** scene, CString* message, DWORD timeoutMs = 0);
// The exchange process does not report whether the file was written: check the file.
ExOutcome ExRequestWrite(HWND window, LPCWSTR path, const C3DScene& scene, CString* message, DWORD timeoutMs = 0);
ExOutcome ExRequestQuit(HWND window, CString* message, DWORD timeoutMs = 0);
