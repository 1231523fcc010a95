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
    m_s.push_back('"');
    for (char c : s) {
      switch (c) {
        case '"': m_s += "\\\""; break;
        case '\\': m_s += "\\\\"; break;
        case '\n': m_s += "\\n"; break;
        case '\t': m_s += "\\t"; break;
        case '\r': m_s += "\\r"; break;
        default: m_s.push_back(c);
      }
    }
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
