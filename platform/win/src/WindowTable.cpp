#include "WindowTable.h"

#include <mutex>
#include <unordered_map>

namespace skwin {
namespace {

std::mutex gMutex;
// Handles are small numbers that are never reused, so a stale handle finds nothing.
uintptr_t gNextHandle = 0x100;
std::unordered_map<uintptr_t, WindowInfo> gWindows;
std::unordered_map<std::string, uintptr_t> gRemoteByPath;

HWND ToHandle(uintptr_t id) { return reinterpret_cast<HWND>(id); }

}  // namespace

HWND AddLocalWindow(CWnd* wnd, const std::u16string& className, const std::u16string& windowName,
                    const std::string& socketPath, dev_t socketDev, ino_t socketIno) {
  std::lock_guard<std::mutex> lock(gMutex);
  const uintptr_t id = gNextHandle++;
  gWindows[id] = WindowInfo{className, windowName, socketPath, wnd, false, socketDev, socketIno};
  return ToHandle(id);
}

HWND InternRemoteWindow(const std::u16string& className, const std::string& socketPath) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gRemoteByPath.find(socketPath);
  if (it != gRemoteByPath.end()) return ToHandle(it->second);
  const uintptr_t id = gNextHandle++;
  gWindows[id] = WindowInfo{className, {}, socketPath, nullptr, true, 0, 0};
  gRemoteByPath[socketPath] = id;
  return ToHandle(id);
}

void RemoveWindow(HWND window) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gWindows.find(reinterpret_cast<uintptr_t>(window));
  if (it == gWindows.end()) return;
  if (it->second.remote) gRemoteByPath.erase(it->second.socketPath);
  gWindows.erase(it);
}

bool GetWindowInfo(HWND window, WindowInfo* info) {
  std::lock_guard<std::mutex> lock(gMutex);
  auto it = gWindows.find(reinterpret_cast<uintptr_t>(window));
  if (it == gWindows.end()) return false;
  *info = it->second;
  return true;
}

HWND FindLocalWindow(const std::u16string& className) {
  std::lock_guard<std::mutex> lock(gMutex);
  for (const auto& [id, info] : gWindows)
    if (!info.remote && info.className == className) return ToHandle(id);
  return nullptr;
}

}  // namespace skwin
