#pragma once
// Builds the MEL statements the binary reader hands to the scene-file interpreter, so a
// binary scene gets exactly the semantics of the same statement in an ASCII file.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace mse::mb {

class MelText {
 public:
  void clear() { m_s.clear(); }
  const std::string& str() const { return m_s; }

  MelText& word(std::string_view w) {
    sep();
    m_s.append(w);
    return *this;
  }
  // A MEL string literal: quotes, backslashes and control characters escaped.
  MelText& quoted(std::string_view s) {
    sep();
    m_s.reserve(m_s.size() + s.size() + 2);
    m_s.push_back('"');
    size_t run = 0;  // start of the characters not yet copied
    for (size_t i = 0; i < s.size(); ++i) {
      const char* e = nullptr;
      switch (s[i]) {
        case '"': e = "\\\""; break;
        case '\\': e = "\\\\"; break;
        case '\n': e = "\\n"; break;
        case '\t': e = "\\t"; break;
        case '\r': e = "\\r"; break;
        default: continue;
      }
      m_s.append(s.data() + run, i - run);
      m_s.append(e);
      run = i + 1;
    }
    m_s.append(s.data() + run, s.size() - run);
    m_s.push_back('"');
    return *this;
  }
  MelText& num(double v) {
    sep();
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_s.append(buf, r.ptr);
    return *this;
  }
  MelText& num(float v) {
    sep();
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_s.append(buf, r.ptr);
    return *this;
  }
  MelText& num(int64_t v) {
    sep();
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_s.append(buf, r.ptr);
    return *this;
  }
  MelText& raw(std::string_view s) {
    m_s.append(s);
    return *this;
  }

 private:
  void sep() {
    if (!m_s.empty() && m_s.back() != ' ') m_s.push_back(' ');
  }
  std::string m_s;
};

}  // namespace mse::mb
