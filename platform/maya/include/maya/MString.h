#pragma once
// A string in UTF-8; the wide-character interface speaks UTF-16 (char16_t).
#include <maya/MStatus.h>
#include <maya/MTypes.h>

#include <iosfwd>
#include <string>

class MStringArray;

class OPENMAYA_EXPORT MString {
 public:
  MString();
  MString(const char* s);
  MString(const char* s, int length);
  MString(const char16_t* s);
  MString(const char16_t* s, int length);
  MString(const wchar_t* s);
  MString(const MString& other);
  MString(MString&& other) noexcept;
  explicit MString(const std::string& s);
  ~MString();

  MString& operator=(const MString& other);
  MString& operator=(MString&& other) noexcept;
  MString& operator=(const char* s);
  MString& operator=(double d);
  MString& operator+=(const MString& other);
  MString& operator+=(const char* s);
  MString& operator+=(double d);
  MString& operator+=(int i);
  MString& operator+=(unsigned int i);
  MString& operator+=(float f);

  bool operator==(const MString& o) const;
  bool operator==(const char* s) const;
  bool operator!=(const MString& o) const;
  bool operator!=(const char* s) const;
  bool operator<(const MString& o) const;
  bool operator>(const MString& o) const;

  MString operator+(const MString& o) const;
  MString operator+(const char* s) const;
  MString operator+(double d) const;
  MString operator+(int i) const;
  MString operator+(unsigned int i) const;

  const char* asChar() const;
  const char* asChar(int& length) const;
  const char* asUTF8() const;
  const char* asUTF8(int& length) const;
  const char16_t* asWChar() const;
  const char16_t* asWChar(int& length) const;

  unsigned int length() const;    // in characters (code points)
  unsigned int numChars() const;
  bool isInt() const;
  bool isShort() const;
  bool isUnsigned() const;
  bool isFloat() const;
  bool isDouble() const;
  int asInt() const;
  short asShort() const;
  unsigned int asUnsigned() const;
  float asFloat() const;
  double asDouble() const;

  MString& set(const char* s);
  MString& set(const char* s, int length);
  MString& set(double value);
  MString& set(double value, int precision);
  void clear();
  MString& toLowerCase();
  MString& toUpperCase();
  MString substring(int start, int end) const;       // inclusive end, in characters
  MString substringW(int start, int end) const;
  int index(char c) const;
  int rindex(char c) const;
  int indexW(const MString& s) const;
  MStatus split(char delimiter, MStringArray& output) const;
  MStatus substitute(const MString& match, const MString& replacement);
  MStatus substituteFirst(const MString& match, const MString& replacement);

  // "^1s" style arguments, as Maya's format.
  MStatus format(const MString& fmt, const MString& arg1 = MString(), const MString& arg2 = MString(),
                 const MString& arg3 = MString(), const MString& arg4 = MString(),
                 const MString& arg5 = MString(), const MString& arg6 = MString(),
                 const MString& arg7 = MString(), const MString& arg8 = MString(),
                 const MString& arg9 = MString(), const MString& arg10 = MString());

  // The UTF-8 text (for the stand-in's own code).
  const std::string& str() const { return m_utf8; }

 private:
  std::string m_utf8;
  mutable std::u16string m_wide;
  mutable bool m_wideValid = false;
};

OPENMAYA_EXPORT MString operator+(const char* a, const MString& b);
OPENMAYA_EXPORT std::ostream& operator<<(std::ostream& os, const MString& s);
