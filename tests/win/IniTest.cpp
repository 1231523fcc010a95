#include <afxwin.h>
#include <skwin/Ini.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "TestEnv.h"

using skwin::IniFile;

TEST(IniFile, ParsesSectionsEntriesAndComments) {
  IniFile ini;
  ini.Parse(
      "\xEF\xBB\xBF; leading comment\r\n"
      "[SOFTWARE\\Drevalis\\Skarvel]\r\n"
      "  DIR = /opt/skarvel  \r\n"
      "# another comment\n"
      "quoted=\"  spaced  \"\n"
      "empty=\n"
      "novalue\n"
      "[other]\n"
      "dir=second\n");
  EXPECT_EQ(ini.Get("software\\drevalis\\skarvel", "dir"), "/opt/skarvel");
  EXPECT_EQ(ini.Get("SOFTWARE\\Drevalis\\Skarvel", "quoted"), "  spaced  ");
  EXPECT_EQ(ini.Get("SOFTWARE\\Drevalis\\Skarvel", "empty"), "");
  EXPECT_FALSE(ini.Get("SOFTWARE\\Drevalis\\Skarvel", "novalue"));
  EXPECT_FALSE(ini.Get("missing", "dir"));
  EXPECT_EQ(ini.Get("other", "DIR"), "second");
}

TEST(IniFile, EditsKeepOtherLinesAndRoundTrip) {
  IniFile ini;
  ini.Parse("; keep me\n[settings]\nreadfile=old\nother=1\n\n[more]\nx=y\n");
  EXPECT_TRUE(ini.Set("settings", "readfile", ""));
  EXPECT_TRUE(ini.Set("settings", "new", " padded "));
  EXPECT_TRUE(ini.Set("fresh", "k", "v"));
  EXPECT_TRUE(ini.Remove("settings", "other"));
  const std::string text = ini.Serialize();
  EXPECT_NE(text.find("; keep me"), std::string::npos);
  IniFile back;
  back.Parse(text);
  EXPECT_EQ(back.Get("settings", "readfile"), "");
  EXPECT_EQ(back.Get("settings", "new"), " padded ");
  EXPECT_FALSE(back.Get("settings", "other"));
  EXPECT_EQ(back.Get("more", "x"), "y");
  EXPECT_EQ(back.Get("fresh", "k"), "v");
}

TEST(IniFile, RefusesValuesThatWouldBreakTheFile) {
  IniFile ini;
  for (const char* bad : {"a\nb", "a\rb"}) EXPECT_FALSE(ini.Set("s", "k", bad)) << bad;
  EXPECT_FALSE(ini.Set("s", "", "v"));
  EXPECT_FALSE(ini.Set("s", "a=b", "v"));
  EXPECT_FALSE(ini.Set("s]", "k", "v"));
  EXPECT_FALSE(ini.HasSection("s"));
}

TEST(IniFile, SaveIsAtomicAndCreatesTheFolder) {
  ScopedTestEnv env;
  const std::string path = env.root + "/deep/er/profile.ini";
  IniFile ini;
  ini.Set("settings", "readfile", "/a/b.ma");
  std::string error;
  ASSERT_TRUE(ini.SaveAtomic(path, &error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  // The file was replaced by rename: no temporary file is left beside it.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(env.root + "/deep/er")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  IniFile back;
  ASSERT_TRUE(IniFile::Load(path, &back, &error));
  EXPECT_EQ(back.Get("settings", "readfile"), "/a/b.ma");
  // A file being replaced keeps its old content until the rename: a reader never sees
  // a half-written file. Replacing an existing file gives a new inode.
  const ino_t before = st.st_ino;
  ini.Set("settings", "readfile", "");
  ASSERT_TRUE(ini.SaveAtomic(path, &error));
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_NE(st.st_ino, before);
}

TEST(IniFile, SaveFailureLeavesTheOldFile) {
  ScopedTestEnv env;
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  env.Write("ro/p.ini", "[settings]\nreadfile=keep\n");
  std::filesystem::permissions(env.root + "/ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec,
                               std::filesystem::perm_options::replace);
  IniFile ini;
  ini.Set("settings", "readfile", "new");
  std::string error;
  EXPECT_FALSE(ini.SaveAtomic(env.root + "/ro/p.ini", &error));
  EXPECT_NE(error.find("p.ini"), std::string::npos);
  std::filesystem::permissions(env.root + "/ro", std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  EXPECT_EQ(env.Read("ro/p.ini"), "[settings]\nreadfile=keep\n");
}

TEST(MachineRegistry, ReadsKeyValuesWithBufferBounds) {
  ScopedTestEnv env;
  env.Write("registry.ini", "[SOFTWARE\\Drevalis\\Skarvel]\nDIR=/opt/sk\xC3\xA4rvel\n");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Drevalis\\Skarvel", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExW(key, u"dir", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 13u * 2);  // "/opt/skärvel" and the terminator
  WCHAR small[4] = {u'x', u'x', u'x', u'x'};
  DWORD smallSize = sizeof small;
  EXPECT_EQ(RegQueryValueExW(key, u"DIR", nullptr, nullptr, reinterpret_cast<LPBYTE>(small), &smallSize), ERROR_MORE_DATA);
  EXPECT_EQ(small[0], u'x');  // nothing written into a buffer that is too small
  WCHAR buf[64];
  DWORD bufSize = sizeof buf;
  ASSERT_EQ(RegQueryValueExW(key, u"DIR", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &bufSize), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(buf), u"/opt/sk\u00E4rvel");
  EXPECT_EQ(RegQueryValueExW(key, u"NOPE", nullptr, nullptr, reinterpret_cast<LPBYTE>(buf), &bufSize), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Other", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  unsetenv("SKARVEL_MACHINE_REGISTRY");
  setenv("SKARVEL_MACHINE_REGISTRY", (env.root + "/absent.ini").c_str(), 1);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Drevalis\\Skarvel", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}

namespace {
class ProfileApp : public CWinApp {
 public:
  ProfileApp() : CWinApp(u"Trabble2016") {}
};
}  // namespace

TEST(Profile, LivesUnderRegistryKeyAndProfileName) {
  ScopedTestEnv env;
  ProfileApp app;
  app.SetRegistryKey(u"Drevalis");
  free(const_cast<LPWSTR>(app.m_pszProfileName));
  app.m_pszProfileName = _wcsdup(u"Trabble");
  EXPECT_EQ(app.GetProfilePath(), env.root + "/config/Drevalis/Trabble.ini");
  EXPECT_EQ(app.GetProfileString(u"settings", u"readfile", u"dflt"), u"dflt");
  EXPECT_EQ(app.GetProfileString(u"settings", u"readfile"), u"");
  ASSERT_TRUE(app.WriteProfileString(u"settings", u"readfile", u"/scenes/b\u00E4r.ma"));
  EXPECT_EQ(env.Read("config/Drevalis/Trabble.ini"), "[settings]\nreadfile=/scenes/b\xC3\xA4r.ma\n");
  EXPECT_EQ(app.GetProfileString(u"settings", u"readfile"), u"/scenes/b\u00E4r.ma");
  // Emptied, not deleted.
  ASSERT_TRUE(app.WriteProfileString(u"settings", u"readfile", u""));
  EXPECT_EQ(env.Read("config/Drevalis/Trabble.ini"), "[settings]\nreadfile=\n");
  EXPECT_FALSE(app.WriteProfileString(u"settings", u"readfile", u"two\nlines"));
  EXPECT_EQ(app.GetProfileString(u"settings", u"readfile", u"dflt"), u"");
  ASSERT_TRUE(app.WriteProfileInt(u"settings", u"n", -5));
  EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"settings", u"n", 0)), -5);
  ASSERT_TRUE(app.WriteProfileString(u"settings", u"n", nullptr));
  EXPECT_EQ(static_cast<int>(app.GetProfileInt(u"settings", u"n", 9)), 9);
}

TEST(Profile, WithoutRegistryKeyAndWithHostileNames) {
  ScopedTestEnv env;
  ProfileApp app;
  EXPECT_EQ(app.GetProfilePath(), "");  // no profile name until the program sets one
  app.m_pszProfileName = _wcsdup(u"../../etc/passwd");
  EXPECT_EQ(app.GetProfilePath(), env.root + "/config/.._.._etc_passwd.ini");
}
