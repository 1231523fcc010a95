// The machine-wide registry: one INI file whose sections are key paths, for example
// [SOFTWARE\Drevalis\Skarvel] with DIR=/opt/skarvel. Read only, as the system uses it.
#include <afxstr.h>
#include <skwin/Ini.h>
#include <skwin/Platform.h>

#include "Env.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace {

struct OpenKey {
  std::map<std::string, std::string> values;  // lower-case name -> UTF-8 value
};

std::mutex gMutex;
std::set<OpenKey*> gKeys;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::string MachineRegistryPath() {
  std::string path = skwin::Env("SKARVEL_MACHINE_REGISTRY");
  return path.empty() ? std::string("/etc/skarvel/registry.ini") : path;
}

OpenKey* Lookup(HKEY key) {
  auto* k = reinterpret_cast<OpenKey*>(key);
  return gKeys.count(k) ? k : nullptr;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (root != HKEY_LOCAL_MACHINE) return ERROR_INVALID_HANDLE;
  std::string name = subKey ? SkvUtf16ToUtf8(subKey) : std::string();
  while (!name.empty() && name.back() == '\\') name.pop_back();
  skwin::IniFile ini;
  std::string error;
  if (!skwin::IniFile::Load(MachineRegistryPath(), &ini, &error)) {
    SkvLog("registry: " + error);
    return ERROR_ACCESS_DENIED;
  }
  if (!ini.HasSection(name)) return ERROR_FILE_NOT_FOUND;
  // The section is copied at open time: a key handle sees one state of the registry.
  auto key = std::make_unique<OpenKey>();
  for (auto& [k, v] : ini.Entries(name)) key->values.emplace(Lower(k), v);
  std::lock_guard<std::mutex> lock(gMutex);
  *result = reinterpret_cast<HKEY>(key.get());
  gKeys.insert(key.release());
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  std::lock_guard<std::mutex> lock(gMutex);
  OpenKey* k = Lookup(key);
  if (!k) return ERROR_INVALID_HANDLE;
  auto it = k->values.find(Lower(valueName ? SkvUtf16ToUtf8(valueName) : std::string()));
  if (it == k->values.end()) return ERROR_FILE_NOT_FOUND;
  const std::u16string wide = SkvUtf8ToUtf16(it->second);
  const DWORD need = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
  if (type) *type = REG_SZ;
  if (!data) {
    if (cbData) *cbData = need;
    return ERROR_SUCCESS;
  }
  if (!cbData) return ERROR_INVALID_PARAMETER;
  if (*cbData < need) {
    // Nothing is written into a buffer that is too small.
    *cbData = need;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, wide.c_str(), need);
  *cbData = need;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> lock(gMutex);
  OpenKey* k = Lookup(key);
  if (!k) return ERROR_INVALID_HANDLE;
  gKeys.erase(k);
  delete k;
  return ERROR_SUCCESS;
}
