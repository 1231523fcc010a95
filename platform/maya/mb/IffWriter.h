#pragma once
// Writes the IFF container: groups and chunks with their sizes patched when they close,
// simple chunks padded to the alignment of the width.
#include "IffReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mse::mb {

class IffWriter {
 public:
  explicit IffWriter(IffWidth w) : m_width(w) {}
  IffWidth width() const { return m_width; }

  // Groups: FOR4/FOR8 ("form") or LIS4/LIS8 ("list") with a type id.
  void beginForm(uint32_t type) { beginGroup(formTag(), type); }
  void beginList(uint32_t type) { beginGroup(listTag(), type); }
  void endGroup();

  // A simple chunk: open it, append its payload, close it.
  void beginChunk(uint32_t tag);
  void endChunk();
  void chunk(uint32_t tag, std::string_view payload) {
    beginChunk(tag);
    bytes(payload);
    endChunk();
  }

  // Payload helpers (big-endian).
  void u8(uint8_t v) { m_out.push_back(char(v)); }
  void u32(uint32_t v);
  void u64(uint64_t v);
  void i32(int32_t v) { u32(uint32_t(v)); }
  void f32(float v);
  void f64(double v);
  void bytes(std::string_view s) { m_out.append(s); }
  void cstr(std::string_view s) {
    m_out.append(s);
    m_out.push_back('\0');
  }

  // The finished file; every group must be closed.
  bool finished() const { return m_open.empty(); }
  const std::string& data() const { return m_out; }
  std::string take() { return std::move(m_out); }

 private:
  uint32_t formTag() const;
  uint32_t listTag() const;
  void beginGroup(uint32_t groupTag, uint32_t type);
  void header(uint32_t tag);
  void patchSize(size_t headerAt, uint64_t size);

  IffWidth m_width;
  std::string m_out;
  std::vector<size_t> m_open;  // header offsets of the open groups
  size_t m_chunkAt = 0;
  bool m_inChunk = false;
};

}  // namespace mse::mb
