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
  void prepare(std::span<const Statement> batch);
  // The list that starts at values, if prepared; asked in file order.
  const PreparsedValues* take(const char* values);

 private:
  std::vector<PreparsedValues> m_items;
  size_t m_next = 0;
};

}  // namespace mel
