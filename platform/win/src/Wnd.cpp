// CWnd: windows, their creation as window sockets, and message dispatch.
#include <afxwin.h>
#include <skwin/Platform.h>
#include <skwin/WindowSocket.h>

#include "MessageQueue.h"
#include "WindowTable.h"

#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

namespace {

void Release(HWND window, const CWnd* owner) {
  skwin::WindowInfo info;
  if (!skwin::GetWindowInfo(window, &info) || info.remote || info.wnd != owner) return;
  skwin::DetachWindow(window);
  // The socket file goes only while it is still the one this window bound.
  struct stat st {};
  if (!info.socketPath.empty() && lstat(info.socketPath.c_str(), &st) == 0 && st.st_dev == info.socketDev &&
      st.st_ino == info.socketIno)
    unlink(info.socketPath.c_str());
  skwin::RemoveWindow(window);
}

}  // namespace

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd) {
    // Destroyed without DestroyWindow: the handle and socket must not outlive the object.
    Release(m_hWnd, this);
    m_hWnd = nullptr;
  }
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, UINT_PTR idOrMenu, LPVOID param) {
  if (m_hWnd) return FALSE;
  CREATESTRUCT cs{};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = static_cast<LONG>(style);
  cs.x = x, cs.y = y, cs.cx = width, cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = idOrMenu;
  cs.lpCreateParams = param;
  if (!PreCreateWindow(cs)) return FALSE;
  const std::u16string cls = cs.lpszClass ? std::u16string(cs.lpszClass) : std::u16string();
  const std::u16string name = cs.lpszName ? std::u16string(cs.lpszName) : std::u16string();
  if (cls.empty()) {
    m_hWnd = skwin::AddLocalWindow(this, cls, name, {}, 0, 0);
    return TRUE;
  }
  if (skwin::FindLocalWindow(cls)) {
    SkvLog("CreateEx: a window of class " + SkvUtf16ToUtf8(cls) + " already exists in this process");
    return FALSE;
  }
  std::string error;
  const std::string dir = skwin::WindowSocketDirectory(&error);
  std::string path;
  if (dir.empty() || !skwin::WindowSocketPath(dir, SkvUtf16ToUtf8(cls), &path)) {
    SkvLog("CreateEx: " + (error.empty() ? "unusable window class name " + SkvUtf16ToUtf8(cls) : error));
    return FALSE;
  }
  const int fd = skwin::ListenWindowSocket(path, &error);
  if (fd < 0) {
    SkvLog("CreateEx: " + error);
    return FALSE;
  }
  struct stat st {};
  lstat(path.c_str(), &st);
  m_hWnd = skwin::AddLocalWindow(this, cls, name, path, st.st_dev, st.st_ino);
  skwin::AttachWindowSocket(m_hWnd, fd);
  return TRUE;
}

BOOL CWnd::Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID context) {
  return CreateEx(0, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, id, context);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  WindowProc(WM_DESTROY, 0, 0);
  Release(m_hWnd, this);
  m_hWnd = nullptr;
  PostNcDestroy();
  return TRUE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wcast-function-type"
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message);
  if (!e) return FALSE;
  LRESULT r = 0;
  switch (e->nSig) {
    case AfxSig_bWCDS: {
      auto fn = reinterpret_cast<BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*)>(e->pfn);
      r = (this->*fn)(FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
      break;
    }
    case AfxSig_lwl: {
      auto fn = reinterpret_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(e->pfn);
      r = (this->*fn)(wParam, lParam);
      break;
    }
    case AfxSig_vw: {
      auto fn = reinterpret_cast<void (CWnd::*)(UINT_PTR)>(e->pfn);
      (this->*fn)(static_cast<UINT_PTR>(wParam));
      break;
    }
    case AfxSig_vv: {
      auto fn = reinterpret_cast<void (CWnd::*)()>(e->pfn);
      (this->*fn)();
      break;
    }
    default:
      return FALSE;
  }
  if (result) *result = r;
  return TRUE;
}

#pragma GCC diagnostic pop

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_hWnd ? ::PostMessageW(m_hWnd, message, wParam, lParam) : FALSE;
}

CString CWnd::GetWindowClassName() const {
  skwin::WindowInfo info;
  return skwin::GetWindowInfo(m_hWnd, &info) ? CString(info.className) : CString();
}

CString CWnd::GetWindowText() const {
  skwin::WindowInfo info;
  return skwin::GetWindowInfo(m_hWnd, &info) ? CString(info.windowName) : CString();
}

CWnd* CWnd::FromHandlePermanent(HWND window) {
  skwin::WindowInfo info;
  return skwin::GetWindowInfo(window, &info) && !info.remote ? info.wnd : nullptr;
}

CWnd* CWnd::FromHandle(HWND window) {
  if (!window) return nullptr;
  if (CWnd* wnd = FromHandlePermanent(window)) return wnd;
  // Handles of other processes, or values a peer made up: one shared stand-in object
  // that owns nothing.
  static thread_local CWnd temporary;
  temporary.m_hWnd = window;
  return &temporary;
}

BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return FALSE; }
void CWnd::OnTimer(UINT_PTR) {}
void CWnd::OnDestroy() {}
