#pragma once
// The IFF container of Maya binary files: FOR4/LIS4 groups with 32-bit sizes and 4-byte
// alignment, or FOR8/LIS8 with a 64-bit size after four padding bytes and 8-byte
// alignment. Parsing validates every size against its group and the file and produces a
// flat tree of chunks with payload spans into the caller's buffer.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mse::mb {

enum class IffWidth : uint8_t { Four = 4, Eight = 8 };

inline constexpr size_t iffHeaderSize(IffWidth w) { return w == IffWidth::Eight ? 16 : 8; }
inline constexpr size_t iffAlign(IffWidth w) { return w == IffWidth::Eight ? 8 : 4; }

struct IffChunk {
  uint32_t tag = 0;        // chunk tag; for groups the group tag (FOR8, LIS8 ...)
  uint32_t type = 0;       // groups: the 4-byte type id that starts the payload; else 0
  uint64_t offset = 0;     // where the chunk header starts
  uint64_t dataOffset = 0; // payload start (groups: after the type id)
  uint64_t dataSize = 0;   // payload size (groups: children only)
  int32_t parent = -1;
  int32_t firstChild = -1;
  int32_t nextSibling = -1;
  uint16_t depth = 0;
  bool group = false;
};

struct IffLimits {
  int maxDepth = 32;  // Maya nests three levels; anything deeper is damage
};

class IffTree {
 public:
  IffWidth width() const { return m_width; }
  const std::vector<IffChunk>& chunks() const { return m_chunks; }
  const IffChunk& root() const { return m_chunks.front(); }
  bool empty() const { return m_chunks.empty(); }
  std::string_view payload(const IffChunk& c) const {
    return m_data.substr(size_t(c.dataOffset), size_t(c.dataSize));
  }
  std::string_view data() const { return m_data; }
  // Children of a group, by index; -1 ends the list.
  const IffChunk* first(const IffChunk& g) const {
    return g.firstChild < 0 ? nullptr : &m_chunks[size_t(g.firstChild)];
  }
  const IffChunk* next(const IffChunk& c) const {
    return c.nextSibling < 0 ? nullptr : &m_chunks[size_t(c.nextSibling)];
  }

 private:
  friend bool parseIff(std::string_view, IffTree&, std::string&, const IffLimits&);
  IffWidth m_width = IffWidth::Eight;
  std::string_view m_data;
  std::vector<IffChunk> m_chunks;
};

// Whether these first bytes start a Maya binary file (FOR4/FOR8 with the "Maya" form).
bool looksLikeMayaBinary(std::string_view head);

// Parses the whole buffer (kept referenced by the tree). On failure `error` says where
// and what ("chunk DBLE at offset 1234 runs past the end of its group").
bool parseIff(std::string_view data, IffTree& out, std::string& error, const IffLimits& limits = {});

// Whether a tag opens a group for this width (FOR, LIS, CAT, PROP of the same width).
bool isGroupTag(uint32_t tag, IffWidth w);

}  // namespace mse::mb
