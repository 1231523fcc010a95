// Extensions of this platform beyond the Win32 and MFC names: the process log, test
// hooks, and the reply channel of cross-process WM_COPYDATA.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

// The process log: $XDG_STATE_HOME/Skarvel/<program>.log (default ~/.local/state), or
// the file named by $SKARVEL_LOG. Each line is stamped with time and process id.
void SkvLog(std::string_view line);
std::string SkvLogPath();

// GetTickCount adds this offset (initially $SKARVEL_TICK_OFFSET, in milliseconds), so
// that tests can put the 32-bit counter just before its wrap.
void SkvSetTickOffset(DWORD offset);

// How long a connection may stay with an incomplete frame (or none) before it is
// closed; and the period of the loop's WM_TIMER. Defaults 10000 and 1000 ms.
void SkvSetConnectionTimeout(DWORD milliseconds);
void SkvSetTimerInterval(DWORD milliseconds);

// Inside the handling of a WM_COPYDATA that came from another process: the bytes sent
// back with the handler's result. False outside such a message or beyond the frame limit.
BOOL SkvReplyCopyData(const void* data, size_t size);
// The same, taking the bytes over instead of copying them; on false they are left as given.
BOOL SkvReplyCopyDataMove(std::vector<uint8_t>&& data);

struct SkvCopyDataAnswer {
  LRESULT result = 0;
  std::vector<uint8_t> data;
  std::string error;  // why the exchange failed, when it did
};

// Sends WM_COPYDATA to a window (of this process or another) and waits for the answer;
// timeoutMs 0 waits as long as the receiver lives. False with answer->error on failure;
// a receiver that ends without answering is a failure.
BOOL SkvSendCopyData(HWND window, HWND sender, const COPYDATASTRUCT* data, SkvCopyDataAnswer* answer,
                     DWORD timeoutMs = 0);
