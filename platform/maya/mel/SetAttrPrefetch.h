#pragma once
// The number lists of coming setAttr statements, parsed ahead on several threads while
// the statements themselves still run one by one in file order. A statement uses its
// list only when it is exactly what its own parse would give (same type, same count);
// otherwise it parses as always, so results and messages never depend on this.
#include "StatementScanner.h"

#include <cstdint>
#include <span>
#include <vector>

namespace mel {

struct PreparsedValues {
  enum class Kind : uint8_t { None, Floats, Ints };
  const char* values = nullptr;  // where the value list starts in the statement text
  Kind kind = Kind::None;
  std::vector<uint32_t> bits;  // the numbers as floats or as int32s
};

class SetAttrPrefetch {
 public:
  // Statements of the next batch, in file order; their text must stay valid while they run.
  void prepare(std::span<const Statement> batch) {
    if (select(batch)) parse();
  }
  // prepare() in two steps: choosing the lists (cheap) tells whether there is anything
  // worth parsing ahead, which parse() then does on several threads.
  bool select(std::span<const Statement> batch);
  void parse();
  // The list that starts at values, if prepared; asked in file order.
  const PreparsedValues* take(const char* values);

 private:
  std::vector<PreparsedValues> m_items;
  std::vector<std::string_view> m_texts;  // the chosen statements, one per item
  size_t m_bytes = 0;
  size_t m_next = 0;
};

}  // namespace mel
