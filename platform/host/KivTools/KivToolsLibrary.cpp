#include <KivTools/KivToolsLibrary.h>

#include <skwin/Platform.h>

#include <atomic>
#include <mutex>

namespace {
std::atomic<int> g_initCount{0};
std::mutex g_pluginsLock;
CString g_pluginsDirectory;
DWORD g_pluginsFilter = 0;
}  // namespace

BOOL InitKivTools(UINT flags) {
  ++g_initCount;
  return TRUE;
}

void CloseKivTools(UINT flags) {
  int count = g_initCount.load();
  while (count > 0 && !g_initCount.compare_exchange_weak(count, count - 1)) {
  }
}

BOOL IsKivToolsInitialized() { return g_initCount.load() > 0; }

void SetPluginsDirectory(LPCWSTR directory) {
  std::lock_guard<std::mutex> lock(g_pluginsLock);
  g_pluginsDirectory = directory ? directory : u"";
  // Which plug-ins a process loads depends on this; the log says where they came from.
  SkvLog("plug-ins: directory " + g_pluginsDirectory.ToUtf8());
}

CString GetPluginsDirectory() {
  std::lock_guard<std::mutex> lock(g_pluginsLock);
  return g_pluginsDirectory;
}

void FilterPlugins(DWORD family) {
  std::lock_guard<std::mutex> lock(g_pluginsLock);
  g_pluginsFilter = family;
}

DWORD GetPluginsFilter() {
  std::lock_guard<std::mutex> lock(g_pluginsLock);
  return g_pluginsFilter;
}
