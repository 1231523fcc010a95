// The message queue of the process's message loop: posted messages, the requests that
// arrive on window sockets, and a timer message at least once a second.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace skwin {

// Starts serving a window's listening socket; the queue owns fd from then on.
void AttachWindowSocket(HWND window, int fd);
// Stops serving the window: closes its socket and connections and drops its queued
// requests.
void DetachWindow(HWND window);

BOOL QueueGet(MSG* msg);
BOOL QueuePeek(MSG* msg, bool remove);
BOOL QueuePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void QueuePostQuit(int exitCode);
LRESULT QueueDispatch(const MSG* msg);

// A WM_COPYDATA sent within this process: replies go to the caller's buffer.
void PushLocalReplyTarget(std::vector<uint8_t>* target);
void PopLocalReplyTarget();

void SetConnectionTimeout(DWORD ms);
void SetTimerInterval(DWORD ms);

}  // namespace skwin
