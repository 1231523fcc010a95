// Loading shared libraries as modules.
#include <afxstr.h>
#include <skwin/Platform.h>

#include "Env.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

HMODULE Load(const std::string& name) {
  if (name.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* handle = nullptr;
  if (name.find('/') == std::string::npos) {
    // A bare name is looked for in the program's folder first, as Windows does, then
    // along the loader's own search path.
    const std::string dir = skwin::ProgramDirectory();
    if (!dir.empty()) handle = dlopen((dir + "/" + name).c_str(), RTLD_NOW);
  }
  if (!handle) handle = dlopen(name.c_str(), RTLD_NOW);
  if (!handle) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(handle);
}

}  // namespace

HMODULE LoadLibraryW(LPCWSTR fileName) { return Load(fileName ? SkvUtf16ToUtf8(fileName) : std::string()); }

HMODULE LoadLibraryA(LPCSTR fileName) { return Load(fileName ? std::string(fileName) : std::string()); }

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || !procName) return nullptr;
  void* symbol = dlsym(module, procName);
  FARPROC proc = nullptr;
  std::memcpy(&proc, &symbol, sizeof proc);
  return proc;
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  if (!fileName || size == 0) return 0;
  std::string path;
  if (!module) {
    path = skwin::ProgramDirectory() + "/" + skwin::ProgramName();
  } else {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) path = map->l_name;
  }
  const std::u16string wide = SkvUtf8ToUtf16(path);
  const DWORD n = static_cast<DWORD>(wide.size() < size ? wide.size() : size - 1);
  std::memcpy(fileName, wide.data(), n * sizeof(WCHAR));
  fileName[n] = 0;
  return n;
}
