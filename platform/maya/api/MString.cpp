#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <ostream>

#include <fast_float/fast_float.h>

namespace {
// UTF-16 -> UTF-8; unpaired surrogates become U+FFFD.
void appendUtf16(std::string& out, const char16_t* s, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) out += (char)c;
    else if (c < 0x800) {
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | (c >> 18));
      out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
}
// Decodes one code point; invalid sequences yield U+FFFD and advance one byte.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  unsigned char c = (unsigned char)s[i];
  auto cont = [&](size_t k) { return k < s.size() && ((unsigned char)s[k] & 0xC0) == 0x80; };
  if (c < 0x80) { ++i; return c; }
  if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
    uint32_t v = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
    i += 2;
    return v >= 0x80 ? v : 0xFFFD;
  }
  if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
    uint32_t v = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
    i += 3;
    return (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) ? v : 0xFFFD;
  }
  if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
    uint32_t v = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
    i += 4;
    return (v >= 0x10000 && v <= 0x10FFFF) ? v : 0xFFFD;
  }
  ++i;
  return 0xFFFD;
}
std::string_view trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\n' || s[a] == '\r')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\n' || s[b - 1] == '\r')) --b;
  return std::string_view(s).substr(a, b - a);
}
template <class T>
bool parseWhole(const std::string& s, T& v) {
  std::string_view t = trimmed(s);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  if constexpr (std::is_floating_point_v<T>) {
    auto r = fast_float::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
  } else {
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
  }
}
template <class T>
T parseLeading(const std::string& s) {
  std::string_view t = trimmed(s);
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  T v{};
  if constexpr (std::is_floating_point_v<T>) fast_float::from_chars(t.data(), t.data() + t.size(), v);
  else std::from_chars(t.data(), t.data() + t.size(), v);
  return v;
}
std::string formatDouble(double d) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}
}  // namespace

MString::MString() = default;
MString::MString(const char* s) : m_utf8(s ? s : "") {}
MString::MString(const char* s, int length) : m_utf8(s && length > 0 ? std::string(s, (size_t)length) : std::string()) {}
MString::MString(const char16_t* s) {
  if (s) {
    size_t n = 0;
    while (s[n]) ++n;
    appendUtf16(m_utf8, s, n);
  }
}
MString::MString(const char16_t* s, int length) {
  if (s && length > 0) appendUtf16(m_utf8, s, (size_t)length);
}
MString::MString(const wchar_t* s) {
  if (!s) return;
  if constexpr (sizeof(wchar_t) == 2) {
    size_t n = 0;
    while (s[n]) ++n;
    appendUtf16(m_utf8, reinterpret_cast<const char16_t*>(s), n);
  } else {
    std::u16string u;
    for (size_t i = 0; s[i]; ++i) {
      uint32_t c = (uint32_t)s[i];
      if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
      if (c >= 0x10000) {
        c -= 0x10000;
        u += (char16_t)(0xD800 + (c >> 10));
        u += (char16_t)(0xDC00 + (c & 0x3FF));
      } else {
        u += (char16_t)c;
      }
    }
    appendUtf16(m_utf8, u.data(), u.size());
  }
}
MString::MString(const MString& o) : m_utf8(o.m_utf8) {}
MString::MString(MString&& o) noexcept : m_utf8(std::move(o.m_utf8)) {}
MString::MString(const std::string& s) : m_utf8(s) {}
MString::~MString() = default;

MString& MString::operator=(const MString& o) {
  if (this != &o) {
    m_utf8 = o.m_utf8;
    m_wideValid = false;
  }
  return *this;
}
MString& MString::operator=(MString&& o) noexcept {
  m_utf8 = std::move(o.m_utf8);
  m_wideValid = false;
  return *this;
}
MString& MString::operator=(const char* s) {
  m_utf8 = s ? s : "";
  m_wideValid = false;
  return *this;
}
MString& MString::operator=(double d) {
  m_utf8 = formatDouble(d);
  m_wideValid = false;
  return *this;
}
MString& MString::operator+=(const MString& o) {
  m_utf8 += o.m_utf8;
  m_wideValid = false;
  return *this;
}
MString& MString::operator+=(const char* s) {
  if (s) m_utf8 += s;
  m_wideValid = false;
  return *this;
}
MString& MString::operator+=(double d) {
  m_utf8 += formatDouble(d);
  m_wideValid = false;
  return *this;
}
MString& MString::operator+=(int i) {
  m_utf8 += std::to_string(i);
  m_wideValid = false;
  return *this;
}
MString& MString::operator+=(unsigned int i) {
  m_utf8 += std::to_string(i);
  m_wideValid = false;
  return *this;
}
MString& MString::operator+=(float f) { return *this += (double)f; }

bool MString::operator==(const MString& o) const { return m_utf8 == o.m_utf8; }
bool MString::operator==(const char* s) const { return m_utf8 == (s ? s : ""); }
bool MString::operator!=(const MString& o) const { return m_utf8 != o.m_utf8; }
bool MString::operator!=(const char* s) const { return !(*this == s); }
bool MString::operator<(const MString& o) const { return m_utf8 < o.m_utf8; }
bool MString::operator>(const MString& o) const { return m_utf8 > o.m_utf8; }

MString MString::operator+(const MString& o) const { MString r(*this); r += o; return r; }
MString MString::operator+(const char* s) const { MString r(*this); r += s; return r; }
MString MString::operator+(double d) const { MString r(*this); r += d; return r; }
MString MString::operator+(int i) const { MString r(*this); r += i; return r; }
MString MString::operator+(unsigned int i) const { MString r(*this); r += i; return r; }
MString operator+(const char* a, const MString& b) { return MString(a) + b; }

const char* MString::asChar() const { return m_utf8.c_str(); }
const char* MString::asChar(int& length) const {
  length = (int)m_utf8.size();
  return m_utf8.c_str();
}
const char* MString::asUTF8() const { return m_utf8.c_str(); }
const char* MString::asUTF8(int& length) const { return asChar(length); }

const char16_t* MString::asWChar() const {
  if (!m_wideValid) {
    m_wide.clear();
    size_t i = 0;
    while (i < m_utf8.size()) {
      uint32_t c = nextCodePoint(m_utf8, i);
      if (c >= 0x10000) {
        c -= 0x10000;
        m_wide += (char16_t)(0xD800 + (c >> 10));
        m_wide += (char16_t)(0xDC00 + (c & 0x3FF));
      } else {
        m_wide += (char16_t)c;
      }
    }
    m_wideValid = true;
  }
  return m_wide.c_str();
}
const char16_t* MString::asWChar(int& length) const {
  const char16_t* p = asWChar();
  length = (int)m_wide.size();
  return p;
}

unsigned int MString::numChars() const {
  unsigned int n = 0;
  size_t i = 0;
  while (i < m_utf8.size()) {
    nextCodePoint(m_utf8, i);
    ++n;
  }
  return n;
}
unsigned int MString::length() const { return numChars(); }

bool MString::isInt() const { long long v; return parseWhole(m_utf8, v) && v >= INT32_MIN && v <= INT32_MAX; }
bool MString::isShort() const { long long v; return parseWhole(m_utf8, v) && v >= -32768 && v <= 32767; }
bool MString::isUnsigned() const { unsigned long long v; return parseWhole(m_utf8, v) && v <= 0xFFFFFFFFull; }
bool MString::isFloat() const { double v; return parseWhole(m_utf8, v); }
bool MString::isDouble() const { double v; return parseWhole(m_utf8, v); }
int MString::asInt() const { return (int)parseLeading<long long>(m_utf8); }
short MString::asShort() const { return (short)parseLeading<long long>(m_utf8); }
unsigned int MString::asUnsigned() const { return (unsigned int)parseLeading<unsigned long long>(m_utf8); }
float MString::asFloat() const { return (float)parseLeading<double>(m_utf8); }
double MString::asDouble() const { return parseLeading<double>(m_utf8); }

MString& MString::set(const char* s) { return *this = s; }
MString& MString::set(const char* s, int length) { return *this = MString(s, length); }
MString& MString::set(double value) { return *this = value; }
MString& MString::set(double value, int precision) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, std::clamp(precision, 0, 30));
  m_utf8.assign(buf, r.ec == std::errc() ? r.ptr : buf);
  m_wideValid = false;
  return *this;
}
void MString::clear() {
  m_utf8.clear();
  m_wideValid = false;
}
MString& MString::toLowerCase() {
  for (char& c : m_utf8)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  m_wideValid = false;
  return *this;
}
MString& MString::toUpperCase() {
  for (char& c : m_utf8)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  m_wideValid = false;
  return *this;
}

MString MString::substring(int start, int end) const {
  // Character positions, inclusive end.
  if (start < 0) start = 0;
  if (end < start) return MString();
  size_t i = 0;
  int pos = 0;
  size_t a = std::string::npos, b = m_utf8.size();
  while (i < m_utf8.size()) {
    if (pos == start) a = i;
    nextCodePoint(m_utf8, i);
    if (pos == end) {
      b = i;
      break;
    }
    ++pos;
  }
  if (a == std::string::npos) return MString();
  return MString(m_utf8.substr(a, b - a));
}
MString MString::substringW(int start, int end) const { return substring(start, end); }
int MString::index(char c) const {
  size_t p = m_utf8.find(c);
  return p == std::string::npos ? -1 : (int)p;
}
int MString::rindex(char c) const {
  size_t p = m_utf8.rfind(c);
  return p == std::string::npos ? -1 : (int)p;
}
int MString::indexW(const MString& s) const {
  size_t p = m_utf8.find(s.m_utf8);
  return p == std::string::npos ? -1 : (int)p;
}

MStatus MString::split(char delimiter, MStringArray& output) const {
  output.clear();
  size_t i = 0;
  while (i <= m_utf8.size()) {
    size_t j = m_utf8.find(delimiter, i);
    if (j == std::string::npos) j = m_utf8.size();
    if (j > i) output.append(MString(m_utf8.substr(i, j - i)));
    i = j + 1;
  }
  return MS::kSuccess;
}

MStatus MString::substitute(const MString& match, const MString& replacement) {
  if (match.m_utf8.empty()) return MS::kInvalidParameter;
  std::string out;
  size_t i = 0;
  for (;;) {
    size_t j = m_utf8.find(match.m_utf8, i);
    if (j == std::string::npos) break;
    out.append(m_utf8, i, j - i);
    out += replacement.m_utf8;
    i = j + match.m_utf8.size();
  }
  out.append(m_utf8, i, std::string::npos);
  m_utf8 = std::move(out);
  m_wideValid = false;
  return MS::kSuccess;
}

MStatus MString::substituteFirst(const MString& match, const MString& replacement) {
  if (match.m_utf8.empty()) return MS::kInvalidParameter;
  size_t j = m_utf8.find(match.m_utf8);
  if (j != std::string::npos) m_utf8.replace(j, match.m_utf8.size(), replacement.m_utf8);
  m_wideValid = false;
  return MS::kSuccess;
}

MStatus MString::format(const MString& fmt, const MString& a1, const MString& a2, const MString& a3,
                        const MString& a4, const MString& a5, const MString& a6, const MString& a7,
                        const MString& a8, const MString& a9, const MString& a10) {
  const MString* args[] = {&a1, &a2, &a3, &a4, &a5, &a6, &a7, &a8, &a9, &a10};
  std::string out;
  const std::string& f = fmt.m_utf8;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '^' && i + 2 < f.size() + 1 && i + 1 < f.size() && f[i + 1] >= '1' && f[i + 1] <= '9') {
      int k = f[i + 1] - '1';
      size_t skip = 2;
      if (k == 0 && i + 2 < f.size() && f[i + 2] == '0') {
        k = 9;
        skip = 3;
      }
      if (i + skip < f.size() && f[i + skip] == 's') {
        out += args[k]->m_utf8;
        i += skip;
        continue;
      }
    }
    out += f[i];
  }
  m_utf8 = std::move(out);
  m_wideValid = false;
  return MS::kSuccess;
}

std::ostream& operator<<(std::ostream& os, const MString& s) { return os << s.asChar(); }
