// The exchange window base class: a hidden window that receives the host's requests as
// WM_COPYDATA, decodes them (ExchangeProtocol.h) and calls back the operations a
// subclass supplies, then answers on the same message.
#pragma once

#include <afxwin.h>

class C3DScene;

class CDynExClientWindow : public CWnd {
  DECLARE_DYNAMIC(CDynExClientWindow)

 public:
  CDynExClientWindow();
  ~CDynExClientWindow() override;

  // Creates the hidden window under a window class and name; non-zero on success.
  BOOL Create(LPCWSTR className, LPCWSTR windowName);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // Decodes one request and runs it. A malformed request, or one with an unknown code,
  // is answered with an error and calls nothing. A scene returned by ReadSceneFile is
  // owned from then on: it is transferred in the answer and deleted.
  afx_msg BOOL OnCopyData(CWnd* sender, COPYDATASTRUCT* data);

  // In this order after the platform window's virtual operations.
  // Bitmaps are not part of this protocol; the default refuses them.
  virtual BOOL ReceiveBitmap(const void* data, DWORD size);
  // Bracket of a read request, around ReadSceneFile.
  virtual void BeginSceneScan(const CString& path);
  virtual void EndSceneScan(C3DScene* scene);
  // Writes the scene (owned by the caller) to the file; non-zero in every case.
  virtual BOOL WriteSceneFile(const CString& path, C3DScene* scene);
  // A new scene read from the file, or null when nothing could be read.
  virtual C3DScene* ReadSceneFile(const CString& path);

 protected:
  DECLARE_MESSAGE_MAP()
};
