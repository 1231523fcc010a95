// Scene files. The format follows the extension: .json (the lossless dump of the scene
// model), .obj with its .mtl, .gltf and .glb.
#pragma once

#include <3DKiv/Scene.h>
#include <KivTools/FileNames.h>
#include <KivTools/InstanciatedObject.h>
#include <KivTools/IoOptions.h>

#include <string>

class CWnd;

// Flags of CFileIo.
enum : DWORD {
  KIV_IO_OVERWRITE = 1,  // accepted; an existing file is always replaced
  KIV_IO_QUIET = 2,      // errors are only kept (GetLastError), not printed to standard error
};

class CFileIo : public CInstanciatedObject {
 public:
  CFileIo(const CFileNameSpec& file, DWORD flags) : m_file(file), m_flags(flags) {}

  void SetFlag(DWORD flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
  BOOL IsFlagSet(DWORD flag) const { return (m_flags & flag) != 0; }
  const CFileNameSpec& GetFileSpec() const { return m_file; }

  // The last failure as one line naming the file and the problem; empty after success.
  const std::string& GetLastError() const { return m_error; }

 protected:
  void SetError(const std::string& problem);
  void ClearError() { m_error.clear(); }

  CFileNameSpec m_file;
  DWORD m_flags;
  std::string m_error;
};

class C3DIo : public CFileIo {
 public:
  C3DIo(const CFileNameSpec& file, DWORD flags = 0, CWnd* parent = nullptr);

  // Writes the scene to the file (replacing it only once the new file is complete).
  // all: the whole scene (false is accepted and treated alike). True on success.
  bool Save(bool all, const C3DScene* scene, CIoOptions* options = nullptr);
  // Reads the file into a new scene the caller owns; null on failure.
  C3DScene* Load(CSceneImportOptions* options = nullptr);

  // TRUE when the extension (without the dot, any case) is one C3DIo reads and writes.
  static BOOL IsSupportedExtension(LPCWSTR extension);

  // The window messages would be shown over; null for none.
  CWnd* GetParentWindow() const { return m_parent; }

 private:
  CWnd* m_parent;
};
