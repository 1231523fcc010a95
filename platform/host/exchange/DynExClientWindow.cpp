// CDynExClientWindow: request decoding and answering.
#include "DynExClientWindow.h"

#include "ExchangeProtocol.h"

#include <3DKiv/SceneTransfer.h>
#include <skwin/Platform.h>

#include <memory>
#include <new>

IMPLEMENT_DYNAMIC(CDynExClientWindow, CWnd)

BEGIN_MESSAGE_MAP(CDynExClientWindow, CWnd)
  ON_WM_COPYDATA()
END_MESSAGE_MAP()

namespace {

BOOL Answer(bool ok, const CString& message, const std::vector<uint8_t>& scene = {}) {
  std::vector<uint8_t> bytes;
  if (!ExEncodeAnswer(ok, message, scene.data(), scene.size(), &bytes) || !SkvReplyCopyData(bytes.data(), bytes.size())) {
    // Too large for one answer: say so instead of sending nothing.
    ExEncodeAnswer(false, CString(u"the answer is too large to transfer"), nullptr, 0, &bytes);
    SkvReplyCopyData(bytes.data(), bytes.size());
    return FALSE;
  }
  return ok ? TRUE : FALSE;
}

// A scene answer is encoded straight after its head and handed over as it stands.
BOOL AnswerScene(const C3DScene& scene) {
  std::vector<uint8_t> bytes;
  ExEncodeAnswer(true, CString(), nullptr, 0, &bytes);
  const size_t head = bytes.size();
  if (!AppendEncodedScene(scene, bytes)) return Answer(false, CString(u"out of memory encoding the scene"));
  if (!ExSetAnswerSceneSize(&bytes, head) || !SkvReplyCopyDataMove(std::move(bytes)))
    return Answer(false, CString(u"the answer is too large to transfer"));
  return TRUE;
}

BOOL Refuse(const std::string& why) {
  SkvLog("exchange: refused a request: " + why);
  return Answer(false, CString::FromUtf8("malformed request: " + why));
}

}  // namespace

CDynExClientWindow::CDynExClientWindow() = default;
CDynExClientWindow::~CDynExClientWindow() = default;

BOOL CDynExClientWindow::Create(LPCWSTR className, LPCWSTR windowName) {
  return CreateEx(0, className, windowName, WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, 0, nullptr);
}

BOOL CDynExClientWindow::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style &= ~static_cast<LONG>(WS_VISIBLE);  // never shown
  return CWnd::PreCreateWindow(cs);
}

BOOL CDynExClientWindow::OnCopyData(CWnd*, COPYDATASTRUCT* data) {
  if (!data) return Refuse("no data");
  try {
    ExRequest request;
    std::string why;
    if (!ExDecodeRequest(data->dwData, data->lpData, data->cbData, &request, &why)) return Refuse(why);
    switch (request.code) {
      case EX_REQUEST_READ: {
        BeginSceneScan(request.path);
        std::unique_ptr<C3DScene> scene(ReadSceneFile(request.path));
        EndSceneScan(scene.get());
        if (!scene) return Answer(false, u"nothing convertible in " + request.path);
        return AnswerScene(*scene);
      }
      case EX_REQUEST_WRITE: {
        std::string error;
        std::unique_ptr<C3DScene> scene(DecodeScene(request.scene, request.sceneSize, &error));
        if (!scene) return Refuse("scene: " + error);
        WriteSceneFile(request.path, scene.get());
        // Whether the file was written is not known here; the sender checks the file.
        return Answer(true, CString());
      }
      case EX_REQUEST_QUIT:
        return Answer(true, CString());
    }
    return Refuse("unknown request code");
  } catch (const std::bad_alloc&) {
    return Answer(false, CString(u"out of memory"));
  } catch (...) {
    return Answer(false, CString(u"internal error"));
  }
}

BOOL CDynExClientWindow::ReceiveBitmap(const void*, DWORD) { return FALSE; }
void CDynExClientWindow::BeginSceneScan(const CString&) {}
void CDynExClientWindow::EndSceneScan(C3DScene*) {}
BOOL CDynExClientWindow::WriteSceneFile(const CString&, C3DScene*) { return TRUE; }
C3DScene* CDynExClientWindow::ReadSceneFile(const CString&) { return nullptr; }
