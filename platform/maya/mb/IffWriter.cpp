#include "IffWriter.h"

#include "IffTag.h"

#include <cstring>

namespace mse::mb {

uint32_t IffWriter::formTag() const { return m_width == IffWidth::Eight ? tag("FOR8") : tag("FOR4"); }
uint32_t IffWriter::listTag() const { return m_width == IffWidth::Eight ? tag("LIS8") : tag("LIS4"); }

void IffWriter::u32(uint32_t v) {
  char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  m_out.append(b, 4);
}

void IffWriter::u64(uint64_t v) {
  u32(uint32_t(v >> 32));
  u32(uint32_t(v));
}

void IffWriter::f32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  u32(bits);
}

void IffWriter::f64(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  u64(bits);
}

void IffWriter::header(uint32_t t) {
  u32(t);
  if (m_width == IffWidth::Eight) {
    u32(0);  // the padding word; readers ignore its value
    u64(0);
  } else {
    u32(0);
  }
}

void IffWriter::patchSize(size_t at, uint64_t size) {
  char* p = m_out.data() + at + 4;
  if (m_width == IffWidth::Eight) {
    p += 4;
    for (int i = 7; i >= 0; --i) *p++ = char(size >> (8 * i));
  } else {
    for (int i = 3; i >= 0; --i) *p++ = char(size >> (8 * i));
  }
}

void IffWriter::beginGroup(uint32_t groupTag, uint32_t type) {
  m_open.push_back(m_out.size());
  header(groupTag);
  u32(type);
}

void IffWriter::endGroup() {
  if (m_open.empty()) return;
  size_t at = m_open.back();
  m_open.pop_back();
  patchSize(at, m_out.size() - at - iffHeaderSize(m_width));
}

void IffWriter::beginChunk(uint32_t t) {
  m_chunkAt = m_out.size();
  m_inChunk = true;
  header(t);
}

void IffWriter::endChunk() {
  if (!m_inChunk) return;
  m_inChunk = false;
  size_t size = m_out.size() - m_chunkAt - iffHeaderSize(m_width);
  patchSize(m_chunkAt, size);
  size_t align = iffAlign(m_width);
  m_out.append((align - size % align) % align, '\0');
}

}  // namespace mse::mb
