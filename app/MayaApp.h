// The application object of the exchange process: start-up, the idle watchdog and
// shut-down.
#pragma once

#include "bindings/WinApi.h"

class C3DScene;
class CMayaClientWindow;

// The exchange window's class (also the single-instance key) and name.
#define SKV_EXCHANGE_WINDOW_CLASS u"SkarvelMayaWindow12.75"
#define SKV_EXCHANGE_WINDOW_NAME u"3DKivMayaWindow"

class CMayaApp : public CWinApp {
 public:
  CMayaApp();
  ~CMayaApp() override;

  BOOL InitInstance() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  // Number of exchange requests being handled at this moment.
  int m_nBusy;
  // Tick count at construction and when the last request ended.
  DWORD m_dwLastActivity;
  // Set once MLibrary::initialize has succeeded; gates the clean-up in the destructor.
  BOOL m_bMayaInitialized;
  // The exchange window, owned here.
  CMayaClientWindow* m_pClientWindow;
  // The host scene of the write request in progress, for the crash hook; not owned.
  C3DScene* m_pWritingScene;

  DECLARE_MESSAGE_MAP()
};

extern CMayaApp theApp;
