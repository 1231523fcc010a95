#pragma once
// Four-character chunk tags as big-endian 32-bit values.
#include <cstdint>
#include <string>
#include <string_view>

namespace mse::mb {

constexpr uint32_t tag(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 |
         uint32_t(uint8_t(s[2])) << 8 | uint32_t(uint8_t(s[3]));
}

// Printable form for messages: "XFRM", or hex for binary ids ("0x00115d8c").
std::string tagText(uint32_t t);
// The four raw characters.
std::string tagChars(uint32_t t);

}  // namespace mse::mb
