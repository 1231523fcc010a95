#include <3DKiv/SceneIo.h>

#include "SceneFormats.h"

#include <cstdio>
#include <memory>

void CFileIo::SetError(const std::string& problem) {
  m_error = m_file.GetPathUtf8() + ": " + problem;
  if (!(m_flags & KIV_IO_QUIET)) std::fprintf(stderr, "%s\n", m_error.c_str());
}

namespace {

enum class Format { kUnknown, kJson, kObj, kGltf, kGlb };

Format FormatOf(const CString& extension) {
  CString ext = extension;
  ext.MakeLower();
  if (ext == u"json") return Format::kJson;
  if (ext == u"obj") return Format::kObj;
  if (ext == u"gltf") return Format::kGltf;
  if (ext == u"glb") return Format::kGlb;
  return Format::kUnknown;
}

std::string UnknownFormat(const CString& extension) {
  return extension.IsEmpty() ? std::string("no file extension (use .json, .obj, .gltf or .glb)")
                             : "unsupported file type \"." + extension.ToUtf8() + "\" (use .json, .obj, .gltf or .glb)";
}

}  // namespace

C3DIo::C3DIo(const CFileNameSpec& file, DWORD flags, CWnd* parent) : CFileIo(file, flags), m_parent(parent) {}

BOOL C3DIo::IsSupportedExtension(LPCWSTR extension) {
  return FormatOf(CString(extension)) != Format::kUnknown;
}

bool C3DIo::Save(bool all, const C3DScene* scene, CIoOptions* options) {
  ClearError();
  if (m_file.IsEmpty()) {
    SetError("no file name");
    return false;
  }
  if (!scene) {
    SetError("no scene to write");
    return false;
  }
  const std::string path = m_file.GetPathUtf8();
  std::string problem;
  bool ok = false;
  try {
    switch (FormatOf(m_file.GetExtension())) {
      case Format::kJson:
        ok = kiv_io::SaveJson(*scene, path, problem);
        break;
      case Format::kObj:
        ok = kiv_io::SaveObj(*scene, path, problem);
        break;
      case Format::kGltf:
        ok = kiv_io::SaveGltf(*scene, path, false, problem);
        break;
      case Format::kGlb:
        ok = kiv_io::SaveGltf(*scene, path, true, problem);
        break;
      case Format::kUnknown:
        problem = UnknownFormat(m_file.GetExtension());
        break;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
    problem = "out of memory";
  } catch (const std::exception& e) {
    ok = false;
    problem = e.what();
  }
  if (!ok) SetError(problem.empty() ? "cannot write" : problem);
  return ok;
}

C3DScene* C3DIo::Load(CSceneImportOptions* options) {
  ClearError();
  if (m_file.IsEmpty()) {
    SetError("no file name");
    return nullptr;
  }
  const std::string path = m_file.GetPathUtf8();
  std::string problem;
  std::unique_ptr<C3DScene> scene;
  try {
    switch (FormatOf(m_file.GetExtension())) {
      case Format::kJson:
        scene.reset(kiv_io::LoadJson(path, problem));
        break;
      case Format::kObj:
        scene.reset(kiv_io::LoadObj(path, problem));
        break;
      case Format::kGltf:
        scene.reset(kiv_io::LoadGltf(path, false, problem));
        break;
      case Format::kGlb:
        scene.reset(kiv_io::LoadGltf(path, true, problem));
        break;
      case Format::kUnknown:
        problem = UnknownFormat(m_file.GetExtension());
        break;
    }
    if (scene && options) scene->CheckoutImport(options);
  } catch (const std::bad_alloc&) {
    scene.reset();
    problem = "out of memory";
  } catch (const std::exception& e) {
    scene.reset();
    problem = e.what();
  }
  if (!scene) SetError(problem.empty() ? "cannot read" : problem);
  return scene.release();
}
