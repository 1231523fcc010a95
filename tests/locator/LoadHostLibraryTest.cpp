// LoadHostLibrary: the notification hook loads each host library from the host directory
// of the registry, and leaves everything else to the loader's default search.
#include "LocatorFixture.h"

#include "app/HostLibraryLocator.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

namespace {

const char* const kHostLibraries[] = {"KivTools.Skv.12.so", "BitmapKiv.Skv.12.so", "3DKiv.Skv.12.so"};

HMODULE Notify(unsigned code, const char* fileName) {
  DelayLoadInfo info{sizeof(DelayLoadInfo), fileName, nullptr, 0};
  return reinterpret_cast<HMODULE>(LoadHostLibrary(code, &info));
}

// The folder the module was loaded from, with links and doubled separators resolved.
std::string ModuleFolder(HMODULE module) {
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  std::string path = map->l_name;
  path = path.substr(0, path.find_last_of('/'));
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? std::string(real) : path;
}

std::string RealPath(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) ? std::string(real) : path;
}

class LoadHostLibraryTest : public LocatorTest {
 protected:
  // A host installation of its own: copies of the three libraries of this build, nowhere
  // the default search looks, and files of their own so that a module loaded from here is
  // not taken for one loaded before from elsewhere.
  void StageHostDirectory() {
    host = scratch.Path("host");
    ASSERT_EQ(mkdir(host.c_str(), 0700), 0);
    for (const char* name : kHostLibraries) ASSERT_TRUE(CopyFileTo(BinDir() + "/" + name, host + "/" + name)) << name;
  }
  std::string host;
};

}  // namespace

TEST_F(LoadHostLibraryTest, OnlyTheNotificationBeforeLoadingIsHandled) {
  // Were the registry read, its missing directory would show the setup message.
  SetHostDirectory(scratch.Path("not-installed"));
  for (unsigned code : std::initializer_list<unsigned>{dliStartProcessing, dliNotePreGetProcAddress, dliFailLoadLib, dliFailGetProc,
                        dliNoteEndProcessing, 77u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(Notify(code, "KivTools.Skv.12.so"), nullptr);
  }
  EXPECT_EQ(Log().find("message box"), std::string::npos);
  EXPECT_EQ(LoadHostLibrary(dliNotePreLoadLibrary, nullptr), nullptr);
}

TEST_F(LoadHostLibraryTest, AllThreeLoadFromTheRegistryDirectoryWithOrWithoutSeparator) {
  StageHostDirectory();
  for (const std::string& value : {host, host + "/"}) {
    SCOPED_TRACE(value);
    SetHostDirectory(value);
    for (const char* name : kHostLibraries) {
      SCOPED_TRACE(name);
      HMODULE module = Notify(dliNotePreLoadLibrary, name);
      ASSERT_NE(module, nullptr) << dlerror();
      EXPECT_EQ(ModuleFolder(module), RealPath(host));
    }
  }
  EXPECT_EQ(Log().find("message box"), std::string::npos);
}

TEST_F(LoadHostLibraryTest, NullLeavesTheLibraryToTheDefaultSearch) {
  StageHostDirectory();
  struct Case {
    const char* name;
    std::string registry;  // empty: no registry file
    const char* library;
    size_t messages;
  } cases[] = {
      {"no registry entry", "", "KivTools.Skv.12.so", 0},
      {"directory does not exist", scratch.Path("not-installed"), "KivTools.Skv.12.so", 1},
      {"library not in the directory", host, "libOpenMaya.so", 0},
  };
  size_t messages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.registry.empty())
      unlink(scratch.Path("registry.ini").c_str());
    else
      SetHostDirectory(c.registry);
    EXPECT_EQ(Notify(dliNotePreLoadLibrary, c.library), nullptr);
    messages += c.messages;
    EXPECT_EQ(CountOf(Log(), kSetupMessage), messages);
  }
}

// The path buffer holds 259 characters: a longer path is not loaded cut short, where it
// could name another file.
TEST_F(LoadHostLibraryTest, PathTooLongForItsBufferIsNotLoaded) {
  const std::string name = "KivTools.Skv.12.so";
  const size_t dirChars = MAX_PATH - 1 - name.size();  // the full path is 260 characters
  ASSERT_LT(scratch.Root().size() + 1, dirChars);
  const std::string dir = scratch.Root() + "/" + std::string(dirChars - scratch.Root().size() - 1, 'h');
  ASSERT_EQ(dir.size(), dirChars);
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  const std::string full = dir + "/" + name;
  const std::string cut = full.substr(0, MAX_PATH - 1);
  ASSERT_TRUE(CopyFileTo(BinDir() + "/" + name, full));
  ASSERT_TRUE(CopyFileTo(BinDir() + "/" + name, cut));
  SetHostDirectory(dir);
  EXPECT_EQ(Notify(dliNotePreLoadLibrary, name.c_str()), nullptr);

  // One character shorter fits and loads.
  const std::string fitting = scratch.Root() + "/" + std::string(dirChars - scratch.Root().size() - 2, 'h');
  ASSERT_EQ(mkdir(fitting.c_str(), 0700), 0);
  ASSERT_TRUE(CopyFileTo(BinDir() + "/" + name, fitting + "/" + name));
  SetHostDirectory(fitting);
  HMODULE module = Notify(dliNotePreLoadLibrary, name.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(ModuleFolder(module), RealPath(fitting));
}

TEST_F(LoadHostLibraryTest, OverlongLibraryNameIsRefused) {
  StageHostDirectory();
  SetHostDirectory(host);
  const std::string name(4 * MAX_PATH, 'n');
  EXPECT_EQ(Notify(dliNotePreLoadLibrary, name.c_str()), nullptr);
}
