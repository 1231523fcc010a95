#include "IffTag.h"

namespace mse::mb {

std::string tagChars(uint32_t t) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = char((t >> (24 - 8 * i)) & 0xff);
  return s;
}

std::string tagText(uint32_t t) {
  std::string s = tagChars(t);
  for (char c : s)
    if (c < 0x20 || c > 0x7e) {
      static const char* hex = "0123456789abcdef";
      std::string h = "0x";
      for (int i = 28; i >= 0; i -= 4) h += hex[(t >> i) & 0xf];
      return h;
    }
  return s;
}

}  // namespace mse::mb
