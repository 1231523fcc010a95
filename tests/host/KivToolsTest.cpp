// Utilities of KivTools.
#include <BitmapKiv.h>
#include <KivTools.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

TEST(KivTools, NextPrimeIsTheSmallestPrimeNotBelow) {
  const struct {
    uint32_t n, prime;
  } cases[] = {{0, 2},         {1, 2},         {2, 2},          {3, 3},          {4, 5},
               {100, 101},     {101, 101},     {102, 103},      {202, 211},      {1000000, 1000003},
               {65536, 65537}, {4294967291u, 4294967291u}, {4294967292u, 4294967291u}, {0xFFFFFFFFu, 4294967291u},
               {25326001, 25326023}};  // 25326001: a strong pseudoprime to bases 2, 3 and 5
  for (const auto& c : cases) EXPECT_EQ(NextPrime(c.n), c.prime) << c.n;
}

TEST(KivTools, LibrariesInitialiseAndClose) {
  EXPECT_TRUE(InitKivTools(255));
  EXPECT_TRUE(IsKivToolsInitialized());
  EXPECT_TRUE(InitBitmapKiv(255));
  CloseBitmapKiv(255);
  CloseKivTools(255);
  CloseKivTools(255);  // an extra close is harmless
  SetPluginsDirectory(u"/opt/plugins");
  FilterPlugins(0x57415646);
  EXPECT_EQ(GetPluginsDirectory(), u"/opt/plugins");
  EXPECT_EQ(GetPluginsFilter(), 0x57415646u);
}

TEST(KivTools, CustomDataByTag) {
  EXPECT_EQ(KivTag("MYDP"), 0x4D594450u);
  CCustomData data;
  CString out(u"unchanged");
  EXPECT_FALSE(data.GetString(KivTag("MYDP"), out, u"fallback"));
  EXPECT_EQ(out, u"fallback");
  EXPECT_FALSE(data.GetString(KivTag("MYDP"), out));
  EXPECT_EQ(out, u"");
  data.SetString(KivTag("MYDP"), u"|a|b");
  data.SetString(KivTag("MYCN"), CString(u"map1"));
  data.SetString(KivTag("MYDP"), u"|a|c");
  EXPECT_TRUE(data.GetString(KivTag("MYDP"), out, CString(u"x")));
  EXPECT_EQ(out, u"|a|c");
  EXPECT_EQ(data.GetCount(), 2u);
  EXPECT_TRUE(data.RemoveData(KivTag("MYDP")));
  EXPECT_FALSE(data.HasData(KivTag("MYDP")));

  const struct {
    DWORD id;
    const char* text;
  } tags[] = {{0x4D594450, "MYDP"}, {0x01020304, "0x01020304"}, {0x41422043, "0x41422043"}};
  for (const auto& t : tags) {
    EXPECT_EQ(KivTagToText(t.id), t.text);
    DWORD back = 0;
    EXPECT_TRUE(KivTagFromText(t.text, back));
    EXPECT_EQ(back, t.id);
  }
  DWORD id;
  EXPECT_FALSE(KivTagFromText("TOOLONG", id));
  EXPECT_FALSE(KivTagFromText("0x0102030G", id));
}

TEST(KivTools, FileNameSpecParts) {
  const struct {
    const char16_t *path, *dir, *name, *base, *ext;
  } cases[] = {
      {u"/tmp/scene.ma", u"/tmp", u"scene.ma", u"scene", u"ma"},
      {u"scene.tar.gz", u"", u"scene.tar.gz", u"scene.tar", u"gz"},
      {u"C:\\data\\box.OBJ", u"C:\\data", u"box.OBJ", u"box", u"OBJ"},
      {u"/dir.d/noext", u"/dir.d", u"noext", u"noext", u""},
      {u"/.hidden", u"/", u".hidden", u".hidden", u""},
  };
  for (const auto& c : cases) {
    CFileNameSpec spec(c.path, 0);
    EXPECT_EQ(spec.GetDirectory(), c.dir) << SkvUtf16ToUtf8(c.path);
    EXPECT_EQ(spec.GetFileName(), c.name);
    EXPECT_EQ(spec.GetBaseName(), c.base);
    EXPECT_EQ(spec.GetExtension(), c.ext);
  }
  EXPECT_EQ(CFileNameSpec(u"/a/b.obj", 0).WithExtension(u"mtl"), u"/a/b.mtl");
  EXPECT_EQ(CFileNameSpec(u"/a.d/b", 0).WithExtension(u"mtl"), u"/a.d/b.mtl");
}

TEST(KivTools, TemporaryNamesAreUniqueAndStayInTheTemporaryDirectory) {
  char pattern[] = "/tmp/kivtmpXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", dir.c_str(), 1);

  CString a = fileCreateTmpName(u"Trabble.obj", 0);
  CString b = fileCreateTmpName(u"Trabble.obj", 0);
  CString escape = fileCreateTmpName(u"../../etc/passwd", 0);
  CString created = fileCreateTmpName(u"x.json", 1);
  EXPECT_NE(a, b);
  for (const CString* name : {&a, &b, &escape, &created}) {
    std::string path = name->ToUtf8();
    EXPECT_EQ(path.rfind(dir + "/", 0), 0u) << path;
    EXPECT_EQ(path.find("/..", dir.size()), std::string::npos) << path;
  }
  EXPECT_EQ(CFileNameSpec(a, 0).GetExtension(), u"obj");
  EXPECT_EQ(CFileNameSpec(a, 0).GetFileName().Left(8), u"Trabble-");
  EXPECT_FALSE(fileExists(a, 0));
  EXPECT_TRUE(fileExists(created, 1));
  EXPECT_TRUE(fileIsDirectory(CString::FromUtf8(dir)));
  EXPECT_FALSE(fileIsDirectory(created));
  EXPECT_FALSE(fileExists(nullptr, 0));

  std::remove(created.ToUtf8().c_str());
  rmdir(dir.c_str());
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(KivTools, FindWindowByClassNameFindsNothingForUnknownClasses) {
  EXPECT_EQ(FindWindowByClassName(u"NoSuchWindowClass.Kiv.Test"), nullptr);
  EXPECT_EQ(FindWindowByClassName(nullptr), nullptr);
}
