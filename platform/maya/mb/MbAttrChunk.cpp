#include "MbAttrChunk.h"

#include "ByteCursor.h"

namespace mse::mb {

bool splitAttrChunk(uint32_t tag, std::string_view payload, MbAttrChunk& out) {
  ByteCursor c(payload);
  out = MbAttrChunk();
  out.tag = tag;
  out.path = c.cstr();
  out.flags = c.u8();
  if (c.failed() || out.path.empty()) return false;
  if (out.flags & kAttrFlagCount) {
    out.hasCount = true;
    out.count = c.u32();
    if (c.failed()) return false;
  }
  out.data = std::string_view(reinterpret_cast<const char*>(c.pos()), c.remaining());
  return true;
}

std::string stateFlagWords(uint8_t flags, bool known, bool keyableByDefault) {
  std::string w;
  auto add = [&](const char* s) {
    if (!w.empty()) w.push_back(' ');
    w += s;
  };
  const bool absolute = !known || (flags & kAttrFlagStated);
  if (flags & kAttrFlagLocked) add("-l on");
  if (absolute) {
    if (flags & kAttrFlagKeyable) add("-k on");
    else if (flags & kAttrFlagNotKeyable) add("-k off");
    if (flags & kAttrFlagChannelBox) add("-cb on");
  } else if (bool(flags & kAttrFlagKeyable) != keyableByDefault) {
    add(keyableByDefault ? "-k off" : "-k on");
  }
  return w;
}

std::string attrChunkHead(std::string_view path, uint8_t flags, bool withCount, uint32_t count) {
  std::string s(path);
  s.push_back('\0');
  if (withCount) flags |= kAttrFlagCount;
  s.push_back(char(flags));
  if (withCount) {
    char b[4] = {char(count >> 24), char(count >> 16), char(count >> 8), char(count)};
    s.append(b, 4);
  }
  return s;
}

}  // namespace mse::mb
