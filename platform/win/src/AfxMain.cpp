// The program entry and the global MFC helpers.
#include <afxwin.h>
#include <skwin/Platform.h>

#include "Env.h"

#include <cstdio>
#include <vector>

int __argc = 0;
WCHAR** __wargv = nullptr;

namespace {
std::vector<std::u16string> gArgs;
std::vector<WCHAR*> gArgPointers;
}  // namespace

BOOL AfxOleInit() { return TRUE; }

void AfxPostQuitMessage(int exitCode) { PostQuitMessage(exitCode); }

int AfxMessageBox(LPCWSTR text, UINT type) {
  CWinApp* app = AfxGetApp();
  return MessageBoxW(nullptr, text, app ? app->m_pszAppName : nullptr, type);
}

int AfxWinMain(int argc, char** argv) {
  gArgs.clear();
  for (int i = 0; i < argc; ++i) gArgs.push_back(SkvUtf8ToUtf16(argv[i] ? argv[i] : ""));
  gArgPointers.clear();
  for (auto& a : gArgs) gArgPointers.push_back(a.data());
  gArgPointers.push_back(nullptr);
  __argc = argc;
  __wargv = gArgPointers.data();

  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fprintf(stderr, "%s: no application object\n", argc > 0 ? argv[0] : "program");
    return 1;
  }
  const std::u16string exe = SkvUtf8ToUtf16(skwin::ProgramName());
  std::free(const_cast<LPWSTR>(app->m_pszExeName));
  app->m_pszExeName = _wcsdup(exe.c_str());
  if (!app->m_pszAppName) app->m_pszAppName = _wcsdup(exe.c_str());
  if (!app->m_pszProfileName) {
    const std::u16string ini = exe + u".ini";
    app->m_pszProfileName = _wcsdup(ini.c_str());
  }
  std::u16string cmdLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdLine += u' ';
    cmdLine += gArgs[static_cast<size_t>(i)];
  }
  std::free(const_cast<LPWSTR>(app->m_lpCmdLine));
  app->m_lpCmdLine = _wcsdup(cmdLine.c_str());

  int code;
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
    code = app->ExitInstance();
  } else {
    code = app->Run();
  }
  return code;
}
