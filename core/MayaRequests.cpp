#include "core/MayaRequests.h"

#include "bindings/HostApi.h"
#include "bindings/MayaStrings.h"
#include "core/ConversionFlags.h"
#include "core/MayaConverter.h"

namespace {

// Maya takes forward slashes on every platform.
CString MayaPath(const CString& path) {
  CString copy(path);
  copy.Replace(u'\\', u'/');
  return copy;
}

// Import option word handed to the host scene when a read finishes it.
constexpr DWORD kImportOptions = 36;

}  // namespace

const char* MayaFileTypeForPath(const CString& path) {
  return path.Find(u".mb") >= 0 ? "mayaBinary" : "mayaAscii";
}

C3DScene* ReadMayaFile(const CString& path) {
  const CString mayaPath = MayaPath(path);
  CSceneImportOptions options(0);

  MFileIO::newFile(true);
  const MStatus opened = MFileIO::open(ToMString(mayaPath), nullptr, true,
                                       MFileIO::kLoadDefaultReferences, false);
  // A failed open leaves the scene as it was; nothing is cleared here.
  if (opened != MS::kSuccess) return nullptr;

  C3DScene* result = nullptr;
  {
    CMayaConverter converter(kRequestConversionFlags);
    converter.ScanDag();
    MFileIO::newFile(true);
    C3DScene* scene = converter.m_pScene;
    if (scene != nullptr && scene->GetNodeNbr(nullptr, 0xFFFFFFFF) != 0) {
      options.SetImportOptions(kImportOptions);
      scene->CheckoutImport(&options);
      result = converter.ReleaseScene();
    }
  }
  return result;
}

MStatus WriteMayaFile(const CString& path, C3DScene* scene) {
  const CString mayaPath = MayaPath(path);
  MStatus status;
  {
    CMayaConverter converter(kRequestConversionFlags);
    status = converter.BuildMayaScene(scene);
    if (status == MS::kSuccess)
      status = MFileIO::saveAs(ToMString(mayaPath), MayaFileTypeForPath(mayaPath), true);
    MFileIO::newFile(true);
  }
  return status;
}
