#include "NumberScan.h"

#include "Lexer.h"
#include "Token.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <fast_float/fast_float.h>

namespace mel {

namespace {
inline const char* skipBlanks(const char* p, const char* e) {
  while (p < e && (unsigned char)*p <= ' ') ++p;
  return p;
}
inline const char* tokenEnd(const char* p, const char* e) {
  while (p < e && (unsigned char)*p > ' ') ++p;
  return p;
}
// The common case of the big index lists: a short plain decimal integer. False leaves
// everything else (long, malformed, words) to the general path.
inline bool shortInt(const char*& p, const char* e, int64_t& out) {
  const char* q = p;
  const bool neg = q < e && *q == '-';
  if (neg) ++q;
  if constexpr (std::endian::native == std::endian::little) {
    if (e - q >= 8) {
      // Up to seven digits and the blank after them in one word, no loop per digit.
      uint64_t w;
      std::memcpy(&w, q, 8);
      const uint64_t x = w ^ 0x3030303030303030ull;  // digits become 0..9
      // High bit of each byte that is not a digit (a carry only reaches bytes past one).
      const uint64_t nondigit = ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
      const int len = nondigit ? std::countr_zero(nondigit) >> 3 : 8;
      if (len == 0 || len == 8 || (unsigned char)q[len] > ' ') return false;
      uint64_t v = x << (64 - 8 * len);  // digits in the top bytes, zeros below
      v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
      v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
      v = ((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
      out = neg ? -int64_t(v) : int64_t(v);
      p = q + len;
      return true;
    }
  }
  const char* d0 = q;
  uint64_t v = 0;
  while (q < e && unsigned(*q - '0') < 10u && q - d0 < 18) v = v * 10 + unsigned(*q++ - '0');
  if (q == d0 || (q < e && (unsigned char)*q > ' ')) return false;
  out = neg ? -int64_t(v) : int64_t(v);
  p = q;
  return true;
}
}  // namespace

bool NumberScan::more() {
  m_p = skipBlanks(m_p, m_e);
  return m_p < m_e;
}

bool NumberScan::nextDouble(double& out) {
  const char* p = skipBlanks(m_p, m_e);
  if (p < m_e && *p == '+') ++p;
  auto r = fast_float::from_chars(p, m_e, out);
  if (r.ec != std::errc() || (r.ptr < m_e && (unsigned char)*r.ptr > ' ')) {
    // yes/no where a number is expected (bool children of compounds)
    const char* t = tokenEnd(p, m_e);
    bool b;
    if (t > p && parseBoolWord(std::string_view(p, size_t(t - p)), b)) {
      out = b ? 1 : 0;
      m_p = t;
      return true;
    }
    return false;
  }
  m_p = r.ptr;
  return true;
}

bool NumberScan::nextFloat(float& out) {
  const char* p = skipBlanks(m_p, m_e);
  if (p < m_e && *p == '+') ++p;
  auto r = fast_float::from_chars(p, m_e, out);
  if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return false;
  if (r.ptr < m_e && (unsigned char)*r.ptr > ' ') return false;
  m_p = r.ptr;
  return true;
}

bool NumberScan::nextInt64(int64_t& out) {
  const char* p = skipBlanks(m_p, m_e);
  if (p < m_e && *p == '+') ++p;
  if (shortInt(p, m_e, out)) {
    m_p = p;
    return true;
  }
  auto r = std::from_chars(p, m_e, out);
  if (r.ec == std::errc() && (r.ptr == m_e || (unsigned char)*r.ptr <= ' ')) {
    m_p = r.ptr;
    return true;
  }
  const char* t = tokenEnd(p, m_e);
  std::string_view w(p, size_t(t - p));
  bool b;
  if (parseBoolWord(w, b)) {
    out = b;
    m_p = t;
    return true;
  }
  // An integral value written as a float ("1.0000000")
  double d;
  auto rd = fast_float::from_chars(p, t, d);
  if (rd.ec == std::errc() && rd.ptr == t && d >= -9.2e18 && d <= 9.2e18 && d == (double)(int64_t)d) {
    out = (int64_t)d;
    m_p = t;
    return true;
  }
  return false;
}

bool NumberScan::nextInt(int32_t& out) {
  int64_t v;
  const char* save = m_p;
  if (!nextInt64(v) || v < INT32_MIN || v > INT32_MAX) {
    m_p = save;
    return false;
  }
  out = (int32_t)v;
  return true;
}

bool NumberScan::nextBool(bool& out) {
  int64_t v;
  if (nextInt64(v)) { out = v != 0; return true; }
  double d;
  if (nextDouble(d)) { out = d != 0; return true; }
  return false;
}

bool NumberScan::nextWord(std::string_view& out) {
  const char* p = skipBlanks(m_p, m_e);
  if (p >= m_e) return false;
  const char* t = tokenEnd(p, m_e);
  out = std::string_view(p, size_t(t - p));
  m_p = t;
  return true;
}

bool NumberScan::nextString(std::string_view& raw, bool& escaped) {
  const char* p = skipBlanks(m_p, m_e);
  if (p >= m_e || *p != '"') return false;
  const char* q = ++p;
  escaped = false;
  while (q < m_e && *q != '"') {
    if (*q == '\\' && q + 1 < m_e) { escaped = true; q += 2; continue; }
    ++q;
  }
  if (q >= m_e) return false;
  raw = std::string_view(p, size_t(q - p));
  m_p = q + 1;
  return true;
}

size_t countTokens(std::string_view text) {
  const char* p = text.data();
  const char* e = p + text.size();
  size_t n = 0;
  for (;;) {
    p = skipBlanks(p, e);
    if (p >= e) return n;
    ++n;
    p = tokenEnd(p, e);
  }
}

}  // namespace mel
