#include "NodeNameRules.h"

namespace {
bool isNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
}  // namespace

std::string legalNodeName(std::string_view wanted) {
  std::string out;
  out.reserve(wanted.size() + 1);
  for (size_t i = 0; i < wanted.size();) {
    const unsigned char c = static_cast<unsigned char>(wanted[i]);
    if (c < 0x80) {
      out += isNameChar(c) ? static_cast<char>(c) : '_';
      ++i;
      continue;
    }
    // One replacement per encoded character: skip its continuation bytes.
    out += '_';
    ++i;
    while (i < wanted.size() && (static_cast<unsigned char>(wanted[i]) & 0xC0) == 0x80) ++i;
  }
  if (!out.empty() && out[0] >= '0' && out[0] <= '9') out.insert(out.begin(), '_');
  return out;
}
