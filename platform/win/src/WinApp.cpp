// CWinApp: the application object and its per-user profile.
#include <afxwin.h>
#include <skwin/Ini.h>
#include <skwin/Platform.h>

#include "Env.h"

#include <charconv>
#include <cstdlib>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

namespace {
CWinApp* gApp = nullptr;

void Replace(LPCWSTR& field, LPCWSTR value) {
  std::free(const_cast<LPWSTR>(field));
  field = _wcsdup(value);
}
}  // namespace

CWinApp* AfxGetApp() { return gApp; }
CWinThread* AfxGetThread() { return gApp; }
CWnd* AfxGetMainWnd() { return gApp ? gApp->GetMainWnd() : nullptr; }

CWinApp::CWinApp(LPCWSTR appName) {
  if (appName) m_pszAppName = _wcsdup(appName);
  gApp = this;
}

CWinApp::~CWinApp() {
  for (LPCWSTR* field : {&m_pszAppName, &m_pszExeName, &m_pszRegistryKey, &m_pszProfileName, &m_lpCmdLine}) {
    std::free(const_cast<LPWSTR>(*field));
    *field = nullptr;
  }
  if (gApp == this) gApp = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::Run() { return CWinThread::Run(); }

BOOL CWinApp::OnIdle(LONG count) {
  CWinThread::OnIdle(count);
  return count < 1;
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

void CWinApp::SetRegistryKey(LPCWSTR registryKey) {
  Replace(m_pszRegistryKey, registryKey);
  // As MFC does: with a registry key, the profile is named after the application.
  Replace(m_pszProfileName, m_pszAppName);
}

std::string CWinApp::GetProfilePath() const {
  if (!m_pszProfileName || !*m_pszProfileName) return {};
  std::string name = SkvUtf16ToUtf8(m_pszProfileName);
  // The profile name becomes one file name; folder separators in it are not followed.
  for (char& c : name)
    if (c == '/') c = '_';
  if (name == "." || name == "..") name = "_";
  const std::string base = skwin::XdgHome("XDG_CONFIG_HOME", ".config");
  if (m_pszRegistryKey && *m_pszRegistryKey) {
    std::string key = SkvUtf16ToUtf8(m_pszRegistryKey);
    for (char& c : key)
      if (c == '/') c = '_';
    if (key == "." || key == "..") key = "_";
    return base + "/" + key + "/" + name + ".ini";
  }
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".ini") != 0) name += ".ini";
  return base + "/" + name;
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
  const std::string path = GetProfilePath();
  if (path.empty() || !section || !entry) return CString(defaultValue);
  skwin::IniFile ini;
  std::string error;
  if (!skwin::IniFile::Load(path, &ini, &error)) {
    SkvLog("profile: " + error);
    return CString(defaultValue);
  }
  auto value = ini.Get(SkvUtf16ToUtf8(section), SkvUtf16ToUtf8(entry));
  return value ? CString::FromUtf8(*value) : CString(defaultValue);
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
  const std::string path = GetProfilePath();
  if (path.empty() || !section) return FALSE;
  skwin::IniFile ini;
  std::string error;
  if (!skwin::IniFile::Load(path, &ini, &error)) {
    SkvLog("profile: " + error);
    return FALSE;
  }
  const std::string s = SkvUtf16ToUtf8(section);
  if (!entry) {
    ini.RemoveSection(s);
  } else if (!value) {
    ini.Remove(s, SkvUtf16ToUtf8(entry));
  } else if (!ini.Set(s, SkvUtf16ToUtf8(entry), SkvUtf16ToUtf8(value))) {
    SkvLog("profile: " + path + ": a value with a line break cannot be stored");
    return FALSE;
  }
  if (!ini.SaveAtomic(path, &error)) {
    SkvLog("profile: " + error);
    return FALSE;
  }
  return TRUE;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) {
  const std::string text = GetProfileString(section, entry, nullptr).ToUtf8();
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc()) return static_cast<UINT>(defaultValue);
  (void)end;
  return static_cast<UINT>(value);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) {
  const CString text(std::to_string(value));
  return WriteProfileString(section, entry, text);
}
