// Placeholders for the parts of the platform that are not written yet.
#include <afxwin.h>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, AfxSig_end, nullptr}};
  static const AFX_MSGMAP map = {nullptr, entries};
  return &map;
}
const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->nSig != AfxSig_end; ++e)
      if (e->nMessage == message) return e;
  return nullptr;
}

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()
CWnd::CWnd() = default;
CWnd::~CWnd() = default;
BOOL CWnd::CreateEx(DWORD, LPCWSTR, LPCWSTR, DWORD, int, int, int, int, HWND, UINT_PTR, LPVOID) { return FALSE; }
BOOL CWnd::Create(LPCWSTR, LPCWSTR, DWORD, const RECT&, CWnd*, UINT, LPVOID) { return FALSE; }
BOOL CWnd::DestroyWindow() { return FALSE; }
BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }
void CWnd::PostNcDestroy() {}
LRESULT CWnd::WindowProc(UINT m, WPARAM w, LPARAM l) { LRESULT r = 0; if (!OnWndMsg(m, w, l, &r)) r = DefWindowProc(m, w, l); return r; }
BOOL CWnd::OnWndMsg(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }
LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) { return 0; }
LRESULT CWnd::SendMessage(UINT m, WPARAM w, LPARAM l) { return WindowProc(m, w, l); }
BOOL CWnd::PostMessage(UINT, WPARAM, LPARAM) { return FALSE; }
CString CWnd::GetWindowClassName() const { return CString(); }
CString CWnd::GetWindowText() const { return CString(); }
CWnd* CWnd::FromHandlePermanent(HWND) { return nullptr; }
CWnd* CWnd::FromHandle(HWND) { return nullptr; }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return FALSE; }
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnDestroy() {}

CWinThread::CWinThread() = default;
CWinThread::~CWinThread() = default;
BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::Run() { return ExitInstance(); }
BOOL CWinThread::PumpMessage() { return FALSE; }
BOOL CWinThread::PreTranslateMessage(MSG*) { return FALSE; }
BOOL CWinThread::IsIdleMessage(MSG*) { return TRUE; }
BOOL CWinThread::OnIdle(LONG count) { return count < 0; }
int CWinThread::ExitInstance() { return 0; }
CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()
CWinApp::CWinApp(LPCWSTR) {}
CWinApp::~CWinApp() = default;
BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::Run() { return CWinThread::Run(); }
BOOL CWinApp::OnIdle(LONG count) { return count < 1; }
int CWinApp::ExitInstance() { return 0; }
void CWinApp::SetRegistryKey(LPCWSTR) {}
CString CWinApp::GetProfileString(LPCWSTR, LPCWSTR, LPCWSTR d) { return CString(d); }
BOOL CWinApp::WriteProfileString(LPCWSTR, LPCWSTR, LPCWSTR) { return FALSE; }
UINT CWinApp::GetProfileInt(LPCWSTR, LPCWSTR, int d) { return static_cast<UINT>(d); }
BOOL CWinApp::WriteProfileInt(LPCWSTR, LPCWSTR, int) { return FALSE; }
std::string CWinApp::GetProfilePath() const { return {}; }

CWinApp* AfxGetApp() { return nullptr; }
CWinThread* AfxGetThread() { return nullptr; }
CWnd* AfxGetMainWnd() { return nullptr; }
BOOL AfxOleInit() { return TRUE; }
void AfxPostQuitMessage(int) {}
int AfxMessageBox(LPCWSTR, UINT) { return IDOK; }
int AfxWinMain(int, char**) { return 0; }
int __argc = 0;
WCHAR** __wargv = nullptr;
