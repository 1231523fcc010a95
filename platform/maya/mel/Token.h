#pragma once
// Tokens of MEL text. Token texts are views into the text being scanned.
#include <cstdint>
#include <string>
#include <string_view>

namespace mel {

enum class TokKind : uint8_t {
  End,        // end of the text
  Word,       // bare word: command names, unquoted names and paths, yes/no ...
  Flag,       // "-name": text is the flag without its dash
  String,     // "...": text is the raw contents between the quotes (escapes unresolved)
  Number,     // 12, -3.5e-008, .5
  Variable,   // $name: text without the dollar
  Semicolon,
  LParen, RParen, LBrace, RBrace,
  Plus, Comma, Assign, Backtick,
  Error,      // unterminated string or comment: text holds the message
};

struct Token {
  TokKind kind = TokKind::End;
  std::string_view text;
  uint32_t line = 0;
  bool escaped = false;  // String: contains backslash escapes
};

// Resolves the escapes of a string token's raw contents: \" \\ \n \t \r; any other
// backslash pair keeps the character after the backslash.
std::string unescapeString(std::string_view raw);
// Appends text as a MEL string literal: quotes around it, backslash before every
// backslash and double quote, control characters as escapes. The result can never end
// early, whatever the text holds.
void appendQuoted(std::string& out, std::string_view text);
std::string quoted(std::string_view text);
// Whether text, put after a command name, stays that one statement's arguments: no ';' or
// NUL outside string literals and no string left open.
bool staysOneStatement(std::string_view text);

// MEL's boolean spellings: yes/no, on/off, true/false, 1/0.
bool parseBoolWord(std::string_view w, bool& out);

}  // namespace mel
