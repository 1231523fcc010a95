// The MEL statement scanner, tokenizer and parser on arbitrary bytes.
#include "mel/Lexer.h"
#include "mel/Parser.h"
#include "mel/StatementScanner.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // Small blocks make every refill boundary reachable.
  mel::StringSource src(text);
  mel::StatementScanner scanner(src, 1 << 20, 7);
  mel::Statement st;
  mel::ParsedCommand cmd;
  mel::Invocation inv;
  static const mel::FlagDef defs[] = {{"n", "name", 1}, {"s", "shared", 0}, {"k", "keyable", mel::FlagDef::kOptional}};
  while (scanner.next(st) == mel::StatementScanner::Status::Ok) {
    std::string why;
    if (mel::parseCommand(st.text, st.line, cmd, &why)) mel::bindArgs(cmd, defs, inv);
    mel::Lexer lex(st.text, st.line);
    for (int i = 0; i < 100000; ++i) {
      mel::Token t = lex.next();
      if (t.kind == mel::TokKind::End || t.kind == mel::TokKind::Error) break;
      if (t.kind == mel::TokKind::String) (void)mel::unescapeString(t.text);
    }
  }
  return 0;
}
