// GetHostDirectory: the registry's host directory with one separator added, "/" without
// an entry, the setup message for a directory that does not exist, and the buffer bounds.
#include "LocatorFixture.h"

#include "app/HostLibraryLocator.h"

#include <afxstr.h>

#include <cstring>
#include <sys/stat.h>

namespace {

std::string Narrow(const WCHAR* text) { return SkvUtf16ToUtf8(text); }

std::string HostDirectory() {
  WCHAR directory[MAX_PATH + 1];
  GetHostDirectory(directory, sizeof directory);
  return Narrow(directory);
}

}  // namespace

TEST_F(LocatorTest, NoRegistryEntryGivesTheRootAndNoMessage) {
  struct Case {
    const char* name;
    const char* registry;  // null: no registry file at all
  } cases[] = {
      {"no registry file", nullptr},
      {"no key", "[SOFTWARE\\Other]\nDIR=/opt\n"},
      {"key without DIR", "[SOFTWARE\\Drevalis\\Skarvel]\nVERSION=12\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.registry)
      WriteText(scratch.Path("registry.ini"), c.registry);
    else
      unlink(scratch.Path("registry.ini").c_str());
    EXPECT_EQ(HostDirectory(), "/");
  }
  EXPECT_EQ(Log().find("message box"), std::string::npos);
}

TEST_F(LocatorTest, SeparatorIsAddedToTheRegistryDirectory) {
  const std::string dir = scratch.Path("host");
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  struct Case {
    std::string value, expected;
  } cases[] = {
      {dir, dir + "/"},
      // Added unconditionally here; the doubled separator does no harm.
      {dir + "/", dir + "//"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SetHostDirectory(c.value);
    EXPECT_EQ(HostDirectory(), c.expected);
  }
  EXPECT_EQ(Log().find("message box"), std::string::npos);
}

TEST_F(LocatorTest, MissingDirectoryShowsTheSetupMessage) {
  SetHostDirectory(scratch.Path("not-installed"));
  EXPECT_EQ(HostDirectory(), scratch.Path("not-installed") + "/");
  EXPECT_EQ(CountOf(Log(), kSetupMessage), 1u);
}

// A guard on each side of the buffer; nothing may change outside the given size.
TEST_F(LocatorTest, LongRegistryValueStaysInsideTheBuffer) {
  constexpr size_t kGuard = 64;
  constexpr WCHAR kFill = 0x5A5A;
  struct Case {
    size_t valueChars;  // length of the registry value
    DWORD bufferBytes;  // as passed to GetHostDirectory
    size_t expectedChars;  // of the result; 1 means "/"
  } cases[] = {
      {259, 522, 260},   // fits with its separator
      {260, 522, 260},   // fits, the separator does not
      {261, 522, 1},     // does not fit: read fails, "/"
      {2000, 522, 1},
      {40, 522, 41},
      {40, 20, 1},       // a small buffer: 10 characters
      {8, 20, 9},
      {9, 20, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.valueChars) + " characters into " + std::to_string(c.bufferBytes) + " bytes");
    const std::string value = "/" + std::string(c.valueChars - 1, 'd');
    SetHostDirectory(value);
    std::vector<WCHAR> memory(kGuard + c.bufferBytes / sizeof(WCHAR) + kGuard, kFill);
    WCHAR* buffer = memory.data() + kGuard;
    GetHostDirectory(buffer, c.bufferBytes);
    for (size_t i = 0; i < kGuard; ++i) ASSERT_EQ(memory[i], kFill) << "before the buffer at " << i;
    for (size_t i = kGuard + c.bufferBytes / sizeof(WCHAR); i < memory.size(); ++i)
      ASSERT_EQ(memory[i], kFill) << "past the buffer at " << i - kGuard;
    const std::string got = Narrow(buffer);
    ASSERT_EQ(got.size(), c.expectedChars);
    if (c.expectedChars == 1) {
      EXPECT_EQ(got, "/");
    } else {
      EXPECT_EQ(got.substr(0, std::min(value.size(), got.size())), value.substr(0, std::min(value.size(), got.size())));
    }
  }
}
