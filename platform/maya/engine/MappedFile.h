#pragma once
// A file's bytes mapped read-only into memory, so a reader scans them where they lie
// instead of copying them into buffers. Files that cannot be mapped (pipes, special
// files) are read into memory once instead.
#include <string>
#include <string_view>

namespace mse {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // false with a reason ("cannot open the file", "read error") on failure.
  bool open(const std::string& path, std::string* why);
  std::string_view text() const { return {m_data, m_size}; }
  // Hands the whole pages inside [begin, end) back to the system once they are read: a
  // later read of them fetches the file again. Nothing happens for a copied file.
  void release(const char* begin, const char* end) const;

 private:
  const char* m_data = nullptr;
  size_t m_size = 0;
  bool m_mapped = false;
  std::string m_copy;  // the bytes when the file could not be mapped
};

}  // namespace mse
