#include "app/MayaClientWindow.h"

#include "app/MayaApp.h"
#include "core/MayaRequests.h"

IMPLEMENT_DYNAMIC(CMayaClientWindow, CDynExClientWindow)

BEGIN_MESSAGE_MAP(CMayaClientWindow, CDynExClientWindow)
  ON_WM_COPYDATA_EX(OnExchangeRequest)
END_MESSAGE_MAP()

namespace {
// Request code after which the process ends.
constexpr ULONG_PTR kQuitRequest = 7;
}  // namespace

CMayaClientWindow::CMayaClientWindow() = default;
CMayaClientWindow::~CMayaClientWindow() = default;

BOOL CMayaClientWindow::OnExchangeRequest(CWnd* sender, COPYDATASTRUCT* data) {
  ++theApp.m_nBusy;
  CDynExClientWindow::OnCopyData(sender, data);
  // Stamped when the request ends, so a long request does not count as idle time.
  const DWORD now = GetTickCount();
  --theApp.m_nBusy;
  theApp.m_dwLastActivity = now;
  // The whole pointer-sized value is compared: 7 in the low half alone is not a quit.
  if (data && data->dwData == kQuitRequest) AfxPostQuitMessage(0);
  return TRUE;
}

C3DScene* CMayaClientWindow::ReadSceneFile(const CString& path) {
  // The crash mark: the file being read, until the read is over.
  theApp.WriteProfileString(u"settings", u"readfile", path);
  C3DScene* scene = ReadMayaFile(path);
  theApp.WriteProfileString(u"settings", u"readfile", u"");
  return scene;
}

BOOL CMayaClientWindow::WriteSceneFile(const CString& path, C3DScene* scene) {
  theApp.m_pWritingScene = scene;
  WriteMayaFile(path, scene);
  theApp.m_pWritingScene = nullptr;
  return TRUE;
}
