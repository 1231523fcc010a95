#include "app/MayaApp.h"

#include "app/CrashReport.h"
#include "app/MayaClientWindow.h"
#include "bindings/HostApi.h"

#include <BitmapKiv.h>

#include <maya/MLibrary.h>
#include <maya/MStatus.h>

#include <cstdlib>

CMayaApp theApp;

BEGIN_MESSAGE_MAP(CMayaApp, CWinApp)
END_MESSAGE_MAP()

namespace {
// Idle time after which the process ends itself.
constexpr DWORD kIdleQuitMs = 15000;
// "WAVF": the plug-in family the host loads.
constexpr DWORD kPluginFamily = 0x57415646;
}  // namespace

CMayaApp::CMayaApp()
    : CWinApp(),
      m_nBusy(0),
      m_dwLastActivity(GetTickCount()),
      m_bMayaInitialized(FALSE),
      m_pClientWindow(nullptr),
      m_pWritingScene(nullptr) {}

CMayaApp::~CMayaApp() {
  if (m_bMayaInitialized) {
#if MAYA_API_VERSION >= 201400
    MLibrary::cleanup(0, true);
#else
    MLibrary::cleanup(0);
#endif
  }
}

BOOL CMayaApp::InitInstance() {
  CWinApp::InitInstance();
  if (!AfxOleInit()) return FALSE;

  SetRegistryKey(u"Drevalis");
  std::free(const_cast<LPWSTR>(m_pszProfileName));
  m_pszProfileName = _wcsdup(u"Trabble");

  InitKivTools(255);

  if (__argc >= 2) {
    CString directory(__wargv[1]);
    directory.Remove(u'"');
    if (fileIsDirectory(directory)) SetPluginsDirectory(directory);
  }

  InitBitmapKiv(255);
  FilterPlugins(kPluginFamily);
  Init3DKiv(253);

  if (FindWindowByClassName(SKV_EXCHANGE_WINDOW_CLASS)) return FALSE;

#if MAYA_API_VERSION >= 201400
  const MStatus status = MLibrary::initialize("drevalis", false);
#else
  static char applicationName[] = "drevalis";
  const MStatus status = MLibrary::initialize(applicationName, false);
#endif
  if (status != MS::kSuccess) return FALSE;
  m_bMayaInitialized = TRUE;

  m_pClientWindow = new CMayaClientWindow;
  if (!m_pClientWindow->Create(SKV_EXCHANGE_WINDOW_CLASS, SKV_EXCHANGE_WINDOW_NAME)) return FALSE;
  m_pMainWnd = m_pClientWindow;

  CrashInstall(OnCrashReport, nullptr, nullptr, 257);
  return TRUE;
}

BOOL CMayaApp::OnIdle(LONG count) {
  if (m_nBusy == 0) {
    // Unsigned 32-bit difference: correct across the wrap of the tick counter.
    const DWORD idle = GetTickCount() - m_dwLastActivity;
    if (idle > kIdleQuitMs) AfxPostQuitMessage(0);
  }
  return CWinApp::OnIdle(count);
}

int CMayaApp::ExitInstance() {
  CrashUninstall();
  if (m_pClientWindow) {
    m_pClientWindow->DestroyWindow();
    delete m_pClientWindow;
  }
  Close3DKiv(253);
  CloseBitmapKiv(255);
  CloseKivTools(255);
  return 0;
}
