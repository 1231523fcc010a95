#pragma once
// Whitespace-separated numbers read straight from statement text (the setAttr value
// lists): no allocation, std::from_chars / fast_float only.
#include <cstdint>
#include <string_view>

namespace mel {

class NumberScan {
 public:
  explicit NumberScan(std::string_view text) : m_p(text.data()), m_e(text.data() + text.size()) {}

  // Skips blanks; true when something is left.
  bool more();
  bool nextDouble(double& out);
  bool nextFloat(float& out);
  bool nextInt(int32_t& out);  // also yes/no on/off true/false
  bool nextInt64(int64_t& out);
  bool nextBool(bool& out);
  // A bare word or number token as written (up to the next blank).
  bool nextWord(std::string_view& out);
  // A double-quoted string token: its raw contents and whether it holds escapes.
  bool nextString(std::string_view& raw, bool& escaped);
  std::string_view rest() const { return {m_p, size_t(m_e - m_p)}; }
  const char* pos() const { return m_p; }

 private:
  const char* m_p;
  const char* m_e;
};

// Counts the number tokens left in text (for checks before a bulk fill).
size_t countTokens(std::string_view text);

}  // namespace mel
