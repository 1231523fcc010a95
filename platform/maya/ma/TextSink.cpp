#include "TextSink.h"

namespace ma {

TextSink::TextSink(std::FILE* file) : m_file(file) { m_buf.reserve(kBlock + (kBlock >> 2)); }

void TextSink::append(std::string_view statements) {
  if (!m_file || statements.size() < kBlock / 4) {
    m_buf += statements;
    statementDone();
    return;
  }
  if (!flush()) return;
  if (std::fwrite(statements.data(), 1, statements.size(), m_file) != statements.size()) m_failed = true;
}

bool TextSink::flush() {
  if (!m_file || m_failed) return !m_failed;
  if (!m_buf.empty() && std::fwrite(m_buf.data(), 1, m_buf.size(), m_file) != m_buf.size()) m_failed = true;
  m_buf.clear();
  return !m_failed;
}

}  // namespace ma
