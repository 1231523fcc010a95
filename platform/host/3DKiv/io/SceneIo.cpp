#include <3DKiv/SceneIo.h>

#include <cstdio>

void CFileIo::SetError(const std::string& problem) {
  m_error = m_spec.GetPathUtf8() + ": " + problem;
  if (!(m_flags & KIV_IO_QUIET)) std::fprintf(stderr, "%s\n", m_error.c_str());
}

C3DIo::C3DIo(const CFileNameSpec& spec, DWORD flags, CWnd* parent) : CFileIo(spec, flags), m_parent(parent) {}

bool C3DIo::Save(bool all, const C3DScene* scene, CIoOptions* options) {
  SetError("writing scene files is not available yet");
  return false;
}

C3DScene* C3DIo::Load(CSceneImportOptions* options) {
  SetError("reading scene files is not available yet");
  return nullptr;
}

BOOL C3DIo::IsSupportedExtension(LPCWSTR extension) { return FALSE; }
