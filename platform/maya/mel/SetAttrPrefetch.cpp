#include "SetAttrPrefetch.h"

#include "NumberScan.h"
#include "SetAttrCommand.h"

#include "engine/Parallel.h"

#include <cstring>

namespace mel {

namespace {

constexpr size_t kMinStatement = 1024;          // shorter lists are cheaper to parse in place
constexpr size_t kMinBatch = size_t(1) << 20;   // below this a batch is not worth the threads
constexpr size_t kMinPiece = size_t(256) << 10;

bool isSetAttr(std::string_view t) {
  while (!t.empty() && (unsigned char)t.front() <= ' ') t.remove_prefix(1);
  return t.size() > 8 && t.starts_with("setAttr") && (unsigned char)t[7] <= ' ';
}

// Integers unless anything in the list could only be part of a float.
PreparsedValues::Kind kindOf(std::string_view v) {
  for (char c : v)
    if (c == '.' || ((unsigned char)c > ' ' && !(c >= '0' && c <= '9') && c != '-' && c != '+'))
      return PreparsedValues::Kind::Floats;
  return PreparsedValues::Kind::Ints;
}

void parseOne(PreparsedValues& item, std::string_view statement) {
  std::string_view t = statement;
  while (!t.empty() && (unsigned char)t.front() <= ' ') t.remove_prefix(1);
  const std::string_view values = setAttrValueText(t.substr(7));
  if (values.empty()) return;
  const PreparsedValues::Kind kind = kindOf(values);
  NumberScan ns(values);
  item.bits.reserve(values.size() / 4);
  while (ns.more()) {
    uint32_t bits;
    if (kind == PreparsedValues::Kind::Floats) {
      float f;
      if (!ns.nextFloat(f)) return;
      std::memcpy(&bits, &f, 4);
    } else {
      int32_t i;
      if (!ns.nextInt(i)) return;
      bits = uint32_t(i);
    }
    item.bits.push_back(bits);
  }
  item.values = values.data();
  item.kind = kind;
}

}  // namespace

bool SetAttrPrefetch::select(std::span<const Statement> batch) {
  m_items.clear();
  m_texts.clear();
  m_next = 0;
  m_bytes = 0;
  for (const Statement& st : batch)
    if (st.text.size() >= kMinStatement && isSetAttr(st.text)) {
      m_texts.push_back(st.text);
      m_bytes += st.text.size();
    }
  if (m_bytes >= kMinBatch) return true;
  m_texts.clear();
  return false;
}

void SetAttrPrefetch::parse() {
  m_items.assign(m_texts.size(), PreparsedValues());
  // Pieces of about equal text, each a run of consecutive statements.
  const size_t pieces = mse::parallelPieces(m_bytes, kMinPiece);
  std::vector<size_t> starts{0};
  for (size_t i = 0, acc = 0; i < m_texts.size(); ++i) {
    acc += m_texts[i].size();
    if (acc * pieces >= m_bytes * starts.size() && starts.size() < pieces && i + 1 < m_texts.size()) starts.push_back(i + 1);
  }
  starts.push_back(m_texts.size());
  mse::parallelFor(starts.size() - 1, [&](size_t p) {
    for (size_t i = starts[p]; i < starts[p + 1]; ++i) parseOne(m_items[i], m_texts[i]);
  });
  std::erase_if(m_items, [](const PreparsedValues& v) { return !v.values; });
  m_texts.clear();
}

const PreparsedValues* SetAttrPrefetch::take(const char* values) {
  while (m_next < m_items.size() && m_items[m_next].values < values) ++m_next;
  if (m_next < m_items.size() && m_items[m_next].values == values) return &m_items[m_next];
  return nullptr;
}

}  // namespace mel
