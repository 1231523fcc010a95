#pragma once
// Where the writer's text goes: a buffer that, with a file, is handed to the file after
// every statement once a block has gathered, so a save holds one block, not the file.
#include <cstdio>
#include <string>
#include <string_view>

namespace ma {

class TextSink {
 public:
  static constexpr size_t kBlock = size_t(1) << 20;
  TextSink() = default;  // in memory: the whole text stays in text()
  explicit TextSink(std::FILE* file);
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  std::string& text() { return m_buf; }
  // Call between statements.
  void statementDone() {
    if (m_file && m_buf.size() >= kBlock) flush();
  }
  // Appends whole statements: with a file, a long run goes to it directly rather than
  // through the buffer.
  void append(std::string_view statements);
  // Writes what is buffered; false once any write failed.
  bool flush();
  bool failed() const { return m_failed; }

 private:
  std::FILE* m_file = nullptr;
  std::string m_buf;
  bool m_failed = false;
};

}  // namespace ma
