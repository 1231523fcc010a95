#pragma once
// A file's bytes mapped read-only into memory, so a reader scans them where they lie
// instead of copying them into buffers. Files that cannot be mapped (pipes, special
// files) are read into memory once instead.
//
// Another process may shorten the file while it is mapped; touching the lost pages would
// kill the process with SIGBUS. A process-wide handler turns such a fault inside a live
// mapping into zero bytes from there to the mapping's end and marks the file as changed,
// on whichever thread it happens: the reader then checks changed() and gives an error
// instead of the scene it read.
#include <functional>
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
  // Whether the file lost bytes or changed size since it was mapped, so that text() no
  // longer holds what the file held. Always false for a copied file.
  bool changed() const;

  // Run once a file is mapped, before anyone reads it (tests change the file there).
  static std::function<void(const std::string& path)>& afterMapHook();

 private:
  const char* m_data = nullptr;
  size_t m_size = 0;
  bool m_mapped = false;
  int m_fd = -1;     // kept open while mapped, to see the file's size change
  int m_slot = -1;   // this mapping's entry among the guarded ranges
  std::string m_copy;  // the bytes when the file could not be mapped
};

}  // namespace mse
