// The exchange window: supplies the read and write callbacks of the host library's
// exchange base class, with the crash marks the crash hook relies on.
#pragma once

#include "bindings/WinApi.h"

#include <DynExClientWindow.h>

class CMayaClientWindow : public CDynExClientWindow {
  DECLARE_DYNAMIC(CMayaClientWindow)

 public:
  CMayaClientWindow();
  ~CMayaClientWindow() override;

  BOOL WriteSceneFile(const CString& path, C3DScene* scene) override;
  C3DScene* ReadSceneFile(const CString& path) override;

 protected:
  // WM_COPYDATA: the request bracket of the application object around the base class.
  afx_msg BOOL OnExchangeRequest(CWnd* sender, COPYDATASTRUCT* data);

  DECLARE_MESSAGE_MAP()
};
