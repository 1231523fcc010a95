#include "IffReader.h"

#include "ByteCursor.h"
#include "IffTag.h"

namespace mse::mb {

namespace {

uint64_t roundUp(uint64_t v, uint64_t a) { return (v + a - 1) / a * a; }

std::string where(uint32_t t, uint64_t off) {
  return "chunk " + tagText(t) + " at offset " + std::to_string(off);
}

struct Parser {
  std::string_view data;
  IffWidth width;
  const IffLimits& limits;
  std::vector<IffChunk>& chunks;
  std::string& error;

  uint32_t read32(uint64_t off) const {
    return ByteCursor::load32(reinterpret_cast<const unsigned char*>(data.data()) + off);
  }

  // Reads one chunk header at off, inside [off, end). Returns its index or -1.
  int32_t header(uint64_t off, uint64_t end, int32_t parent, uint16_t depth) {
    const uint64_t hs = iffHeaderSize(width);
    if (end - off < hs) {
      error = "truncated chunk header at offset " + std::to_string(off);
      return -1;
    }
    IffChunk c;
    c.tag = read32(off);
    c.offset = off;
    c.parent = parent;
    c.depth = depth;
    uint64_t size = width == IffWidth::Eight ? (uint64_t(read32(off + 8)) << 32 | read32(off + 12))
                                             : read32(off + 4);
    c.dataOffset = off + hs;
    if (size > end - c.dataOffset) {
      error = where(c.tag, off) + " has size " + std::to_string(size) + " past the end of " +
              (parent < 0 ? std::string("the file") : "its group " + tagText(chunks[size_t(parent)].type));
      return -1;
    }
    c.dataSize = size;
    c.group = isGroupTag(c.tag, width);
    if (c.group) {
      if (size < 4) {
        error = where(c.tag, off) + " is a group too small for its type id";
        return -1;
      }
      c.type = read32(c.dataOffset);
      c.dataOffset += 4;
      c.dataSize -= 4;
    }
    chunks.push_back(c);
    return int32_t(chunks.size() - 1);
  }

  // Parses the children of group g (recursion bounded by maxDepth).
  bool children(int32_t g) {
    const uint64_t begin = chunks[size_t(g)].dataOffset;
    const uint64_t end = begin + chunks[size_t(g)].dataSize;
    const uint16_t depth = uint16_t(chunks[size_t(g)].depth + 1);
    if (depth > limits.maxDepth) {
      error = where(chunks[size_t(g)].tag, chunks[size_t(g)].offset) + " nests deeper than " +
              std::to_string(limits.maxDepth) + " levels";
      return false;
    }
    const uint64_t align = iffAlign(width);
    int32_t prev = -1;
    uint64_t off = begin;
    while (off < end) {
      // A tail shorter than a header is padding written after the last child.
      if (end - off < iffHeaderSize(width) && end - off < align) break;
      int32_t c = header(off, end, g, depth);
      if (c < 0) return false;
      if (prev < 0)
        chunks[size_t(g)].firstChild = c;
      else
        chunks[size_t(prev)].nextSibling = c;
      prev = c;
      const IffChunk& ch = chunks[size_t(c)];
      uint64_t next;
      if (ch.group) {
        next = ch.dataOffset + ch.dataSize;
        if (!children(c)) return false;
      } else {
        // Simple chunks are padded; the padding of a group's last child may be left out.
        next = ch.dataOffset + roundUp(ch.dataSize, align);
        if (next > end) next = end;
      }
      off = next;
    }
    return true;
  }
};

}  // namespace

bool isGroupTag(uint32_t t, IffWidth w) {
  if (w == IffWidth::Eight)
    return t == tag("FOR8") || t == tag("LIS8") || t == tag("CAT8") || t == tag("PRO8");
  return t == tag("FOR4") || t == tag("LIS4") || t == tag("CAT4") || t == tag("PRO4");
}

bool looksLikeMayaBinary(std::string_view head) {
  if (head.size() < 12) return false;
  auto* p = reinterpret_cast<const unsigned char*>(head.data());
  uint32_t t = ByteCursor::load32(p);
  if (t == tag("FOR4")) return ByteCursor::load32(p + 8) == tag("Maya");
  if (t == tag("FOR8")) return head.size() >= 20 && ByteCursor::load32(p + 16) == tag("Maya");
  return false;
}

bool parseIff(std::string_view data, IffTree& out, std::string& error, const IffLimits& limits) {
  out.m_chunks.clear();
  out.m_data = data;
  error.clear();
  if (data.size() < 4) {
    error = "file too short for a Maya binary header";
    return false;
  }
  uint32_t first = ByteCursor::load32(reinterpret_cast<const unsigned char*>(data.data()));
  if (first == tag("FOR8"))
    out.m_width = IffWidth::Eight;
  else if (first == tag("FOR4"))
    out.m_width = IffWidth::Four;
  else {
    error = "not a Maya binary file (no FOR4 or FOR8 group at the start)";
    return false;
  }
  // Every chunk takes at least a header, so the count is bounded by the file size.
  out.m_chunks.reserve(std::min<size_t>(data.size() / iffHeaderSize(out.m_width) + 1, 1u << 16));
  Parser p{data, out.m_width, limits, out.m_chunks, error};
  int32_t root = p.header(0, data.size(), -1, 0);
  if (root < 0) return false;
  if (!out.m_chunks[0].group) {
    error = "not a Maya binary file (the first chunk is not a group)";
    return false;
  }
  if (!p.children(root)) {
    out.m_chunks.clear();
    return false;
  }
  uint64_t rootEnd = out.m_chunks[0].dataOffset + out.m_chunks[0].dataSize;
  if (data.size() - rootEnd >= iffHeaderSize(out.m_width)) {
    error = "unexpected data after the top-level group at offset " + std::to_string(rootEnd);
    out.m_chunks.clear();
    return false;
  }
  return true;
}

}  // namespace mse::mb
