// MFC application framework: command targets with message maps, windows, the
// application object and its message loop with idle processing.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <windows.h>

class CCmdTarget;
class CWnd;
class CWinThread;
class CWinApp;

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  UINT_PTR hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCTW CREATESTRUCT;

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_VISIBLE 0x10000000L
#define WS_CHILD 0x40000000L
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)

#define afx_msg
#define AFX_MSG_CALL

// Message maps. An entry records the handler as a pointer to member of CCmdTarget with
// a signature code; dispatch casts it back to the exact type it was recorded with.
typedef void (CCmdTarget::*AFX_PMSG)();

enum AfxSig : UINT_PTR {
  AfxSig_end = 0,
  AfxSig_bWCDS,  // BOOL (CWnd*, COPYDATASTRUCT*)
  AfxSig_lwl,    // LRESULT (WPARAM, LPARAM)
  AfxSig_vw,     // void (UINT_PTR)
  AfxSig_vv,     // void ()
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nCode;
  UINT nID;
  UINT nLastID;
  UINT_PTR nSig;
  AFX_PMSG pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                    \
 protected:                                      \
  static const AFX_MSGMAP* GetThisMessageMap();  \
  const AFX_MSGMAP* GetMessageMap() const override; \
                                                 \
 public:

// Handlers are stored with a generic member type on purpose; the casts are checked by
// the static_cast in each entry macro.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
  _Pragma("GCC diagnostic push")                                                        \
  _Pragma("GCC diagnostic ignored \"-Wcast-function-type\"")                            \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                     \
    typedef theClass ThisClass;                                                         \
    typedef baseClass TheBaseClass;                                                     \
    (void)sizeof(ThisClass*);                                                           \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                               \
  {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}                                                 \
  }                                                                                     \
  ;                                                                                     \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                   \
  }                                                                                     \
  _Pragma("GCC diagnostic pop")

// WM_COPYDATA to the class's OnCopyData, or to a handler of the same signature.
#define ON_WM_COPYDATA_EX(memberFxn)                                                        \
  {WM_COPYDATA, 0, 0, 0, AfxSig_bWCDS,                                                      \
   reinterpret_cast<AFX_PMSG>(static_cast<BOOL (CWnd::*)(CWnd*, COPYDATASTRUCT*)>(&ThisClass::memberFxn))},
#define ON_WM_COPYDATA() ON_WM_COPYDATA_EX(OnCopyData)
#define ON_MESSAGE(message, memberFxn)                                                       \
  {message, 0, 0, 0, AfxSig_lwl,                                                             \
   reinterpret_cast<AFX_PMSG>(static_cast<LRESULT (CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},
#define ON_WM_TIMER()                                                                        \
  {WM_TIMER, 0, 0, 0, AfxSig_vw,                                                             \
   reinterpret_cast<AFX_PMSG>(static_cast<void (CWnd::*)(UINT_PTR)>(&ThisClass::OnTimer))},
#define ON_WM_DESTROY()                                                                      \
  {WM_DESTROY, 0, 0, 0, AfxSig_vv,                                                           \
   reinterpret_cast<AFX_PMSG>(static_cast<void (CWnd::*)()>(&ThisClass::OnDestroy))},

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)

 public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

 protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  // The first entry for the message in this map or the maps it is based on.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message);
};

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;

  HWND m_hWnd = nullptr;

  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  // A window with a class name is reachable by other processes of this user through
  // FindWindow; the class name is also the single-instance key.
  virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                        int width, int height, HWND parent, UINT_PTR idOrMenu, LPVOID param = nullptr);
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                      UINT id, LPVOID context = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  virtual void PostNcDestroy();

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

  CString GetWindowClassName() const;
  CString GetWindowText() const;

  // The CWnd of this process that owns the handle, or null.
  static CWnd* FromHandlePermanent(HWND window);
  // As above, or a shared temporary object for a handle of another process (null for null).
  static CWnd* FromHandle(HWND window);

 protected:
  afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();

  DECLARE_MESSAGE_MAP()
};

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  MSG m_msgCur{};

  virtual BOOL InitInstance();
  // The message loop: OnIdle with a rising count while the queue is empty until it returns
  // FALSE, again after the next message; ends with ExitInstance on WM_QUIT.
  virtual int Run();
  virtual BOOL PumpMessage();
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL IsIdleMessage(MSG* msg);
  virtual BOOL OnIdle(LONG count);
  virtual int ExitInstance();
  virtual CWnd* GetMainWnd();
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCWSTR appName = nullptr);
  ~CWinApp() override;

  LPCWSTR m_pszAppName = nullptr;
  LPCWSTR m_pszExeName = nullptr;
  // Both are malloc'ed and freed with free(), so a program may replace them directly.
  LPCWSTR m_pszRegistryKey = nullptr;
  LPCWSTR m_pszProfileName = nullptr;
  LPCWSTR m_lpCmdLine = nullptr;
  HINSTANCE m_hInstance = nullptr;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int Run() override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;

  // The per-user profile: $XDG_CONFIG_HOME/<registry key>/<profile name>.ini once a
  // registry key is set, else $XDG_CONFIG_HOME/<profile name>.ini.
  void SetRegistryKey(LPCWSTR registryKey);
  CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr);
  // A null value removes the entry, a null entry the whole section. Writes are atomic.
  BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
  UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);
  // Where the profile lives (UTF-8 path); empty when no profile name is set.
  std::string GetProfilePath() const;

  DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
BOOL AfxOleInit();
void AfxPostQuitMessage(int exitCode);
int AfxMessageBox(LPCWSTR text, UINT type = MB_OK);

// The program's entry: runs the global application object's InitInstance, then Run (or
// ExitInstance when InitInstance fails), and returns the resulting exit code.
int AfxWinMain(int argc, char** argv);

// Command line as on Windows: the program's arguments as wide strings.
extern int __argc;
extern WCHAR** __wargv;
