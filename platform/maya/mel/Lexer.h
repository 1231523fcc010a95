#pragma once
// Pull tokenizer over one piece of MEL text (a statement or a command string).
#include "Token.h"

#include <string_view>

namespace mel {

class Lexer {
 public:
  explicit Lexer(std::string_view text, uint32_t firstLine = 1) : m_text(text), m_line(firstLine) {}

  Token next();
  Token peek();
  // Byte offset of the next unread character (after skipping nothing).
  size_t offset() const { return m_pos; }
  void seek(size_t pos, uint32_t line) { m_pos = pos; m_line = line; m_peeked = false; }
  uint32_t line() const { return m_line; }
  std::string_view text() const { return m_text; }
  // The text from the current position to the end (the fast array paths parse it directly).
  std::string_view rest() const { return m_text.substr(m_peeked ? m_peekPos : m_pos); }
  uint32_t restLine() const { return m_peeked ? m_peekLine : m_line; }

 private:
  Token scan();
  void skipSpaceAndComments(Token* error);
  std::string_view m_text;
  size_t m_pos = 0;
  uint32_t m_line;
  bool m_peeked = false;
  Token m_peek;
  size_t m_peekPos = 0;     // position before the peeked token
  uint32_t m_peekLine = 0;
  size_t m_afterPeek = 0;
  uint32_t m_afterPeekLine = 0;
};

// Character classes shared by the lexer and the scanners.
inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// Characters that end a bare word.
inline bool isWordEnd(char c) {
  return isSpace(c) || c == '"' || c == ';' || c == '(' || c == ')' || c == '`' || c == '{' ||
         c == '}' || c == ',' || c == '=';
}

}  // namespace mel
