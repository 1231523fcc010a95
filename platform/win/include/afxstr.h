// CString: a wide string of UTF-16 code units, as on Windows, so that lengths, hashes and
// indices agree with the platform the system was written for.
#pragma once

#include <windows.h>

#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

// UTF-8 <-> UTF-16. Invalid sequences become U+FFFD; nothing throws.
std::u16string SkvUtf8ToUtf16(std::string_view text);
std::string SkvUtf16ToUtf8(std::u16string_view text);

// One argument of CString::Format, captured with its type so that a mismatched
// conversion is printed sensibly instead of reading garbage off a va_list.
struct CStringFormatArg {
  enum Kind { kSigned, kUnsigned, kDouble, kWide, kNarrow, kPointer } kind;
  union {
    long long i;
    unsigned long long u;
    double d;
    const char16_t* ws;
    const char* ns;
    const void* p;
  };
};

class CString;
template <class T>
CStringFormatArg SkvMakeFormatArg(const T& value);

class CString {
 public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString(LPCWSTR text) { if (text) m_str = text; }
  CString(LPCWSTR text, int length);
  CString(WCHAR ch, int repeat = 1);
  explicit CString(const std::u16string& text) : m_str(text) {}
  explicit CString(std::u16string&& text) noexcept : m_str(std::move(text)) {}
  explicit CString(std::u16string_view text) : m_str(text) {}
  // Narrow text is UTF-8 on this platform.
  explicit CString(const char* utf8);
  explicit CString(const std::string& utf8);
  ~CString() = default;

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCWSTR text);
  CString& operator=(WCHAR ch);

  static CString FromUtf8(std::string_view utf8) { return CString(SkvUtf8ToUtf16(utf8)); }
  std::string ToUtf8() const { return SkvUtf16ToUtf8(m_str); }

  int GetLength() const { return static_cast<int>(m_str.size()); }
  BOOL IsEmpty() const { return m_str.empty(); }
  void Empty() { m_str.clear(); }

  operator LPCWSTR() const { return m_str.c_str(); }
  LPCWSTR GetString() const { return m_str.c_str(); }
  const std::u16string& Str() const { return m_str; }
  std::u16string_view View() const { return m_str; }

  WCHAR GetAt(int index) const;
  void SetAt(int index, WCHAR ch);
  // A template so that an index of any integer type beats the built-in subscript
  // reached through the conversion to LPCWSTR.
  template <std::integral I>
  WCHAR operator[](I index) const { return GetAt(static_cast<int>(index)); }

  CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
  CString& operator+=(LPCWSTR text) { if (text) m_str += text; return *this; }
  CString& operator+=(WCHAR ch) { m_str += ch; return *this; }
  void Append(LPCWSTR text, int length);
  void AppendChar(WCHAR ch) { m_str += ch; }

  int Compare(LPCWSTR other) const;
  int CompareNoCase(LPCWSTR other) const;

  int Find(WCHAR ch, int start = 0) const;
  int Find(LPCWSTR sub, int start = 0) const;
  int ReverseFind(WCHAR ch) const;
  int FindOneOf(LPCWSTR chars) const;

  int Replace(WCHAR oldCh, WCHAR newCh);
  int Replace(LPCWSTR oldText, LPCWSTR newText);
  int Remove(WCHAR ch);
  int Insert(int index, WCHAR ch);
  int Insert(int index, LPCWSTR text);
  int Delete(int index, int count = 1);

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;

  CString& MakeLower();
  CString& MakeUpper();
  CString& MakeReverse();
  CString& Trim();
  CString& TrimLeft();
  CString& TrimRight();
  CString& Trim(WCHAR ch);
  CString& TrimLeft(WCHAR ch);
  CString& TrimRight(WCHAR ch);

  // printf-style: %s takes a wide string (LPCWSTR or CString), %S a UTF-8 narrow string;
  // %c %d %i %u %x %X %o %p %f %e %g with flags, width, precision and '*'.
  template <class... Args>
  void Format(LPCWSTR format, const Args&... args) {
    const CStringFormatArg list[sizeof...(Args) + 1] = {SkvMakeFormatArg(args)..., {}};
    m_str.clear();
    FormatList(format, list, sizeof...(Args));
  }
  template <class... Args>
  void AppendFormat(LPCWSTR format, const Args&... args) {
    const CStringFormatArg list[sizeof...(Args) + 1] = {SkvMakeFormatArg(args)..., {}};
    FormatList(format, list, sizeof...(Args));
  }
  void FormatList(LPCWSTR format, const CStringFormatArg* args, size_t count);

  // Direct buffer access, as MFC has it: GetBuffer gives room for at least minLength
  // characters plus a terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
  LPWSTR GetBuffer(int minLength = 0);
  LPWSTR GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

  friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
    return a.Compare(b.GetString()) <=> 0;
  }
  friend std::strong_ordering operator<=>(const CString& a, LPCWSTR b) { return a.Compare(b) <=> 0; }

 private:
  std::u16string m_str;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCWSTR b);
CString operator+(LPCWSTR a, const CString& b);
CString operator+(const CString& a, WCHAR b);
CString operator+(WCHAR a, const CString& b);

template <class T>
CStringFormatArg SkvMakeFormatArg(const T& value) {
  using U = std::decay_t<T>;
  CStringFormatArg a{};
  if constexpr (std::is_same_v<U, CString>) {
    a.kind = CStringFormatArg::kWide;
    a.ws = value.GetString();
  } else if constexpr (std::is_same_v<U, std::u16string>) {
    a.kind = CStringFormatArg::kWide;
    a.ws = value.c_str();
  } else if constexpr (std::is_same_v<U, std::string>) {
    a.kind = CStringFormatArg::kNarrow;
    a.ns = value.c_str();
  } else if constexpr (std::is_same_v<U, const char16_t*> || std::is_same_v<U, char16_t*>) {
    a.kind = CStringFormatArg::kWide;
    a.ws = value;
  } else if constexpr (std::is_same_v<U, const char*> || std::is_same_v<U, char*>) {
    a.kind = CStringFormatArg::kNarrow;
    a.ns = value;
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    a.kind = CStringFormatArg::kPointer;
    a.p = nullptr;
  } else if constexpr (std::is_enum_v<U>) {
    return SkvMakeFormatArg(static_cast<std::underlying_type_t<U>>(value));
  } else if constexpr (std::is_same_v<U, bool>) {
    a.kind = CStringFormatArg::kSigned;
    a.i = value ? 1 : 0;
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    a.kind = CStringFormatArg::kSigned;
    a.i = value;
  } else if constexpr (std::is_integral_v<U>) {
    a.kind = CStringFormatArg::kUnsigned;
    a.u = value;
  } else if constexpr (std::is_floating_point_v<U>) {
    a.kind = CStringFormatArg::kDouble;
    a.d = static_cast<double>(value);
  } else if constexpr (std::is_pointer_v<U>) {
    a.kind = CStringFormatArg::kPointer;
    a.p = static_cast<const void*>(value);
  } else {
    static_assert(std::is_pointer_v<U>, "CString::Format: unsupported argument type");
  }
  return a;
}

template <>
struct std::hash<CString> {
  size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.Str()); }
};

// Length of a NUL-terminated wide string (0 for null).
inline size_t SkvWideLength(LPCWSTR text) { return text ? std::char_traits<char16_t>::length(text) : 0; }
// Heap copy with malloc, released with free(), as _wcsdup.
LPWSTR _wcsdup(LPCWSTR text);
