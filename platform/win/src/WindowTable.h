// Window handles of this process and handles of windows found in other processes.
#pragma once

#include <windows.h>

#include <string>
#include <sys/types.h>

class CWnd;

namespace skwin {

struct WindowInfo {
  std::u16string className;
  std::u16string windowName;
  std::string socketPath;  // where the window listens (local) or was found (remote)
  CWnd* wnd = nullptr;     // the owning object of a window of this process
  bool remote = false;
  dev_t socketDev = 0;  // identity of the socket file a local window bound
  ino_t socketIno = 0;
};

// A new handle for a window of this process.
HWND AddLocalWindow(CWnd* wnd, const std::u16string& className, const std::u16string& windowName,
                    const std::string& socketPath, dev_t socketDev, ino_t socketIno);
// The handle standing for the window behind a socket path of another process (one per path).
HWND InternRemoteWindow(const std::u16string& className, const std::string& socketPath);
void RemoveWindow(HWND window);
// Copies the window's record; false for a handle that is not (or no longer) known.
bool GetWindowInfo(HWND window, WindowInfo* info);
// The local window registered under a class name, or null.
HWND FindLocalWindow(const std::u16string& className);

}  // namespace skwin
