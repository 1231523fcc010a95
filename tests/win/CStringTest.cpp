#include <afxwin.h>

#include <gtest/gtest.h>

#include <unordered_set>

TEST(CString, HoldsUtf16CodeUnits) {
  CString s("gr\xC3\xBC\xC3\x9F dich \xF0\x9F\x98\x80");  // UTF-8, with a non-BMP emoji
  EXPECT_EQ(s.GetLength(), 12);                         // the emoji is a surrogate pair
  EXPECT_EQ(s[2], u'\u00FC');
  EXPECT_EQ(s[10], 0xD83D);
  EXPECT_EQ(s[11], 0xDE00);
  EXPECT_EQ(s.ToUtf8(), "gr\xC3\xBC\xC3\x9F dich \xF0\x9F\x98\x80");
  EXPECT_EQ(CString::FromUtf8(s.ToUtf8()), s);
}

TEST(CString, InvalidUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* in;
    std::u16string out;
  } cases[] = {
      {"a\xFFz", u"a\uFFFDz"},
      {"a\xC3", u"a\uFFFD"},              // cut-off sequence
      {"\xE0\x80\xAF", u"\uFFFD"},        // overlong
      {"\xED\xA0\x80x", u"\uFFFDx"},      // encoded surrogate
      {"\xC3(", u"\uFFFD("},
  };
  for (const auto& c : cases) EXPECT_EQ(CString(c.in).Str(), c.out) << c.in;
  // An unpaired surrogate cannot be written as UTF-8 either.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(CString(lone).ToUtf8(), "a\xEF\xBF\xBD" "b");
}

TEST(CString, EditingOperations) {
  CString s(u"C:\\dir\\\"file\".ma");
  EXPECT_EQ(s.Replace(u'\\', u'/'), 2);
  EXPECT_EQ(s, u"C:/dir/\"file\".ma");
  EXPECT_EQ(s.Remove(u'"'), 2);
  EXPECT_EQ(s, u"C:/dir/file.ma");
  EXPECT_EQ(s.Find(u'/'), 2);
  EXPECT_EQ(s.Find(u"file"), 7);
  EXPECT_EQ(s.Find(u"zz"), -1);
  EXPECT_EQ(s.Find(u'/', 100), -1);
  EXPECT_EQ(s.ReverseFind(u'/'), 6);
  EXPECT_EQ(s.Left(2), u"C:");
  EXPECT_EQ(s.Mid(7), u"file.ma");
  EXPECT_EQ(s.Mid(7, 4), u"file");
  EXPECT_EQ(s.Right(3), u".ma");
  EXPECT_EQ(s.Left(-1), u"");
  EXPECT_EQ(s.Mid(50, 3), u"");
  EXPECT_EQ(s.Right(99), s);
  EXPECT_EQ(s.Replace(u".ma", u".mb"), 1);
  EXPECT_EQ(s, u"C:/dir/file.mb");
  EXPECT_EQ(s.Replace(u"", u"x"), 0);
  CString t(u"aXaXa");
  EXPECT_EQ(t.Replace(u"a", u"aa"), 3);
  EXPECT_EQ(t, u"aaXaaXaa");
  CString m(u"MiXeD \u00C4");
  EXPECT_EQ(m.MakeLower(), u"mixed \u00E4");
  EXPECT_EQ(CString(u"ABC").CompareNoCase(u"abc"), 0);
  EXPECT_LT(CString(u"abc").Compare(u"abd"), 0);
  EXPECT_EQ(CString(u"  x \t").Trim(), u"x");
}

TEST(CString, ConcatenationAndComparison) {
  CString a(u"dir");
  CString b = a + u"/" + CString(u"file") + u'.';
  b += u"ma";
  EXPECT_EQ(b, u"dir/file.ma");
  EXPECT_TRUE(u"dir/file.ma" == b);
  EXPECT_NE(b, a);
  EXPECT_LT(a, b);
  EXPECT_TRUE(CString().IsEmpty());
  EXPECT_EQ(CString(static_cast<LPCWSTR>(nullptr)), u"");
  b.Empty();
  EXPECT_TRUE(b.IsEmpty());
  LPCWSTR raw = a;
  EXPECT_EQ(std::u16string(raw), u"dir");
  std::unordered_set<CString> set{a, CString(u"dir"), CString(u"x")};
  EXPECT_EQ(set.size(), 2u);
}

TEST(CString, SelfAssignmentFromOwnBuffer) {
  CString s(u"abcdef");
  s = s.GetString() + 2;
  EXPECT_EQ(s, u"cdef");
}

TEST(CString, BufferAccess) {
  CString s;
  LPWSTR p = s.GetBuffer(10);
  p[0] = u'h', p[1] = u'i', p[2] = 0;
  s.ReleaseBuffer();
  EXPECT_EQ(s, u"hi");
  EXPECT_EQ(s.GetLength(), 2);
}

TEST(CString, Format) {
  const CString name(u"n\u00E4me");
  struct Case {
    std::u16string expected;
    CString actual;
  };
  auto fmt = [](LPCWSTR f, const auto&... args) {
    CString s;
    s.Format(f, args...);
    return s;
  };
  const Case cases[] = {
      {u"plain", fmt(u"plain")},
      {u"100%", fmt(u"100%%")},
      {u"[n\u00E4me]", fmt(u"[%s]", name.GetString())},
      {u"[n\u00E4me]", fmt(u"[%s]", name)},
      {u"[utf8 \u00FC]", fmt(u"[%S]", "utf8 \xC3\xBC")},
      {u"[  abc|abc  ]", fmt(u"[%5s|%-5s]", u"abc", u"abc")},
      {u"[ab]", fmt(u"[%.2s]", u"abc")},
      {u"-42 42 4294967254", fmt(u"%d %u %u", -42, 42u, static_cast<unsigned>(-42))},
      {u"ff FF 0x1f 17", fmt(u"%x %X %#x %o", 255, 255, 31, 15)},
      {u"007|7  |  +7", fmt(u"%03d|%-3d|%+4d", 7, 7, 7)},
      {u"1.50 0.333 1e+06", fmt(u"%.2f %.3f %g", 1.5, 1.0 / 3, 1e6)},
      {u"2.000000", fmt(u"%f", 2.0f)},
      {u"x=   3", fmt(u"x=%*d", 4, 3)},
      {u"c=Z", fmt(u"c=%c", u'Z')},
      {u"big 18446744073709551615 -9223372036854775808",
       fmt(u"big %llu %I64d", 18446744073709551615ull, static_cast<long long>(-9223372036854775807ll - 1))},
      {u"missing: ", fmt(u"missing: %d")},
      {u"(null)", fmt(u"%s", static_cast<const char16_t*>(nullptr))},
      {u"%y", fmt(u"%y", 1)},
      {u"3 then 4", fmt(u"%d then %d", 3.9, 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual.Str(), c.expected) << c.actual.ToUtf8();
  CString s(u"a");
  s.AppendFormat(u"%d", 1);
  EXPECT_EQ(s, u"a1");
}

TEST(CStringArray, AddAndBounds) {
  CStringArray a;
  EXPECT_EQ(a.Add(u"one"), 0);
  EXPECT_EQ(a.Add(CString(u"two")), 1);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a[1], u"two");
  EXPECT_EQ(a.GetAt(5), u"");
  a.RemoveAt(0);
  EXPECT_EQ(a.GetAt(0), u"two");
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
}
