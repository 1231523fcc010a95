#pragma once
// Bounds-checked big-endian reading of chunk payloads. A read past the end yields zero
// and latches the failed state, so decoders check once at the end instead of per field.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace mse::mb {

class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const void* data, size_t size)
      : m_p(static_cast<const unsigned char*>(data)), m_end(m_p + size) {}
  explicit ByteCursor(std::string_view s) : ByteCursor(s.data(), s.size()) {}

  size_t remaining() const { return size_t(m_end - m_p); }
  bool atEnd() const { return m_p == m_end; }
  bool failed() const { return m_failed; }
  void fail() { m_failed = true; m_p = m_end; }
  const unsigned char* pos() const { return m_p; }

  // True when n more bytes exist; otherwise latches failure.
  bool need(size_t n) {
    if (remaining() >= n) return true;
    fail();
    return false;
  }
  // True when count elements of elemSize bytes exist (overflow safe).
  bool needElements(uint64_t count, size_t elemSize) {
    if (elemSize && count <= remaining() / elemSize) return true;
    fail();
    return false;
  }
  void skip(size_t n) {
    if (need(n)) m_p += n;
  }

  uint8_t u8() { return need(1) ? *m_p++ : 0; }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = uint16_t(m_p[0] << 8 | m_p[1]);
    m_p += 2;
    return v;
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = load32(m_p);
    m_p += 4;
    return v;
  }
  uint64_t u64() {
    if (!need(8)) return 0;
    uint64_t v = uint64_t(load32(m_p)) << 32 | load32(m_p + 4);
    m_p += 8;
    return v;
  }
  int32_t i32() { return int32_t(u32()); }
  float f32() {
    uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  double f64() {
    uint64_t bits = u64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  // A NUL-terminated string; fails when no terminator is left in the payload.
  std::string_view cstr() {
    const void* nul = m_p < m_end ? std::memchr(m_p, 0, remaining()) : nullptr;
    if (!nul) {
      fail();
      return {};
    }
    auto* z = static_cast<const unsigned char*>(nul);
    std::string_view s(reinterpret_cast<const char*>(m_p), size_t(z - m_p));
    m_p = z + 1;
    return s;
  }
  std::string_view bytes(size_t n) {
    if (!need(n)) return {};
    std::string_view s(reinterpret_cast<const char*>(m_p), n);
    m_p += n;
    return s;
  }

  static uint32_t load32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
  }

 private:
  const unsigned char* m_p = nullptr;
  const unsigned char* m_end = nullptr;
  bool m_failed = false;
};

}  // namespace mse::mb
