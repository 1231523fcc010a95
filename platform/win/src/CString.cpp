// CString operations other than formatting.
#include <afxstr.h>

#include <algorithm>

namespace {

WCHAR FoldLower(WCHAR c) {
  if (c >= u'A' && c <= u'Z') return static_cast<WCHAR>(c + 32);
  // Latin-1 capitals, except the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<WCHAR>(c + 32);
  return c;
}

WCHAR FoldUpper(WCHAR c) {
  if (c >= u'a' && c <= u'z') return static_cast<WCHAR>(c - 32);
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<WCHAR>(c - 32);
  return c;
}

bool IsSpace(WCHAR c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

CString::CString(LPCWSTR text, int length) {
  if (text && length > 0) m_str.assign(text, static_cast<size_t>(length));
}

CString::CString(WCHAR ch, int repeat) {
  if (repeat > 0) m_str.assign(static_cast<size_t>(repeat), ch);
}

CString::CString(const char* utf8) {
  if (utf8) m_str = SkvUtf8ToUtf16(utf8);
}

CString::CString(const std::string& utf8) : m_str(SkvUtf8ToUtf16(utf8)) {}

CString& CString::operator=(LPCWSTR text) {
  if (!text) {
    m_str.clear();
  } else if (text >= m_str.data() && text <= m_str.data() + m_str.size()) {
    m_str = std::u16string(text);  // assigning from our own buffer
  } else {
    m_str = text;
  }
  return *this;
}

CString& CString::operator=(WCHAR ch) {
  m_str.assign(1, ch);
  return *this;
}

WCHAR CString::GetAt(int index) const {
  if (index < 0 || index >= GetLength()) return 0;
  return m_str[static_cast<size_t>(index)];
}

void CString::SetAt(int index, WCHAR ch) {
  if (index >= 0 && index < GetLength()) m_str[static_cast<size_t>(index)] = ch;
}

void CString::Append(LPCWSTR text, int length) {
  if (text && length > 0) m_str.append(text, static_cast<size_t>(length));
}

int CString::Compare(LPCWSTR other) const {
  std::u16string_view b = other ? std::u16string_view(other) : std::u16string_view();
  return Sign(std::u16string_view(m_str).compare(b));
}

int CString::CompareNoCase(LPCWSTR other) const {
  std::u16string_view b = other ? std::u16string_view(other) : std::u16string_view();
  const size_t n = std::min(m_str.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    WCHAR x = FoldLower(m_str[i]);
    WCHAR y = FoldLower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return Sign(static_cast<int>(m_str.size() > b.size()) - static_cast<int>(m_str.size() < b.size()));
}

int CString::Find(WCHAR ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t pos = m_str.find(ch, static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(LPCWSTR sub, int start) const {
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t pos = m_str.find(sub, static_cast<size_t>(start));
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(WCHAR ch) const {
  size_t pos = m_str.rfind(ch);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(LPCWSTR chars) const {
  if (!chars) return -1;
  size_t pos = m_str.find_first_of(chars);
  return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(WCHAR oldCh, WCHAR newCh) {
  int count = 0;
  for (auto& c : m_str) {
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  }
  return count;
}

int CString::Replace(LPCWSTR oldText, LPCWSTR newText) {
  const size_t oldLen = SkvWideLength(oldText);
  if (oldLen == 0) return 0;
  std::u16string_view from(oldText, oldLen);
  std::u16string_view to = newText ? std::u16string_view(newText) : std::u16string_view();
  std::u16string out;
  int count = 0;
  size_t pos = 0;
  for (;;) {
    size_t hit = m_str.find(from, pos);
    if (hit == std::u16string::npos) break;
    out.append(m_str, pos, hit - pos);
    out.append(to);
    pos = hit + oldLen;
    ++count;
  }
  if (count) {
    out.append(m_str, pos, std::u16string::npos);
    m_str = std::move(out);
  }
  return count;
}

int CString::Remove(WCHAR ch) {
  const size_t before = m_str.size();
  m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
  return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, WCHAR ch) {
  index = std::clamp(index, 0, GetLength());
  m_str.insert(m_str.begin() + index, ch);
  return GetLength();
}

int CString::Insert(int index, LPCWSTR text) {
  index = std::clamp(index, 0, GetLength());
  if (text) m_str.insert(static_cast<size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  if (index < 0) index = 0;
  if (count > 0 && index < GetLength()) m_str.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}

CString CString::Left(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return CString(m_str.substr(m_str.size() - static_cast<size_t>(count)));
}

CString& CString::MakeLower() {
  for (auto& c : m_str) c = FoldLower(c);
  return *this;
}

CString& CString::MakeUpper() {
  for (auto& c : m_str) c = FoldUpper(c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_str.begin(), m_str.end());
  return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }

CString& CString::TrimLeft() {
  size_t i = 0;
  while (i < m_str.size() && IsSpace(m_str[i])) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_str.size();
  while (n > 0 && IsSpace(m_str[n - 1])) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::Trim(WCHAR ch) { return TrimRight(ch).TrimLeft(ch); }

CString& CString::TrimLeft(WCHAR ch) {
  size_t i = 0;
  while (i < m_str.size() && m_str[i] == ch) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimRight(WCHAR ch) {
  size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == ch) --n;
  m_str.resize(n);
  return *this;
}

LPWSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) m_str.resize(static_cast<size_t>(minLength));
  return m_str.data();
}

LPWSTR CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<size_t>(std::max(length, 0)));
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) {
    size_t nul = m_str.find(u'\0');
    if (nul != std::u16string::npos) m_str.resize(nul);
  } else if (static_cast<size_t>(newLength) <= m_str.size()) {
    m_str.resize(static_cast<size_t>(newLength));
  }
}

CString operator+(const CString& a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, LPCWSTR b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(LPCWSTR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(const CString& a, WCHAR b) {
  CString r(a);
  r += b;
  return r;
}

CString operator+(WCHAR a, const CString& b) {
  CString r(a);
  r += b;
  return r;
}
