// File-name helpers: existence tests, temporary names, file specifications.
#pragma once

#include <afxstr.h>

#include <string>

// Non-zero when the path names an existing directory.
BOOL fileIsDirectory(LPCWSTR path);
// Non-zero when the path exists; with mode 1 it must also be a regular file.
BOOL fileExists(LPCWSTR path, int mode = 0);

// A path under the temporary directory, formed from the file name (its stem and
// extension are kept; directories in it are dropped), at which no file exists yet.
// flags: 0 only reserves the name; 1 also creates the file empty so no other process
// can take it. Empty when no temporary directory is usable.
CString fileCreateTmpName(LPCWSTR fileName, int flags = 0);

// UTF-8 form of a wide path, for the C and POSIX file calls.
std::string KivPathToUtf8(LPCWSTR path);

// A file specification: full path with its parts.
class CFileNameSpec {
 public:
  CFileNameSpec() = default;
  explicit CFileNameSpec(LPCWSTR path, int flags = 0);
  explicit CFileNameSpec(const CString& path, int flags = 0) : CFileNameSpec(path.GetString(), flags) {}

  void SetPath(LPCWSTR path);
  const CString& GetPath() const { return m_path; }
  // "dir/name.ext" gives "dir", "name.ext", "name" and "ext" (without the dot).
  CString GetDirectory() const;
  CString GetFileName() const;
  CString GetBaseName() const;
  CString GetExtension() const;
  // Same path with another extension (given without the dot).
  CString WithExtension(LPCWSTR extension) const;
  BOOL IsEmpty() const { return m_path.IsEmpty(); }
  std::string GetPathUtf8() const { return m_path.ToUtf8(); }

 private:
  CString m_path;
  int m_flags = 0;
};
