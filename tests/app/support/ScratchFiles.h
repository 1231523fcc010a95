// Files for tests: temporary folders and small helpers to place, read and list files.
#pragma once

#include <string>
#include <vector>

// A temporary folder, removed with its contents.
class ScratchDir {
 public:
  // Below base when given (it must exist), else below $TMPDIR or /tmp.
  explicit ScratchDir(const std::string& base = std::string());
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Root() const { return m_root; }
  std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

 private:
  std::string m_root;
};

std::string ReadText(const std::string& path);
bool WriteText(const std::string& path, const std::string& text);
// A hard link where the file system allows it, else a copy; keeps the mode.
bool PlaceFile(const std::string& from, const std::string& to);
// Always a copy (a file of its own, which the loader tells apart from the original).
bool CopyFileTo(const std::string& from, const std::string& to);
// Entries of a folder (not "." and ".."), sorted.
std::vector<std::string> ListDir(const std::string& dir);
// Occurrences of needle in text.
size_t CountOf(const std::string& text, const std::string& needle);

// The folder of this build's programs and libraries.
std::string BinDir();
