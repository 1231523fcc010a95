// The launcher of a delay-loaded program. Before the program proper exists in the
// process, each delayed library goes through the program's notification hook, and is
// loaded by its bare name with the default search when the hook returns nothing; the
// program proper is then loaded beside the launcher, and its references to those
// libraries bind to the modules already in the process.
#include <delayimp.h>
#include <skwin/DelayLoad.h>
#include <skwin/Platform.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

std::string ExecutablePath() {
  char buf[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// The loader's own reason for the last failed load, when it kept one.
std::string LastLoadError() {
  const char* error = dlerror();
  return error ? error : "not found";
}

// The process cannot go on without the library: one line on standard error and in the log.
[[noreturn]] void Fail(const std::string& program, const std::string& what) {
  const std::string line = program + ": " + what;
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  SkvLog(line);
  std::exit(1);
}

HMODULE LoadDelayed(const char* fileName) {
  DelayLoadInfo info{sizeof(DelayLoadInfo), fileName, nullptr, 0};
  HMODULE module = nullptr;
  if (__pfnDliNotifyHook2) module = reinterpret_cast<HMODULE>(__pfnDliNotifyHook2(dliNotePreLoadLibrary, &info));
  if (!module) module = LoadLibraryA(fileName);
  return module;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = ExecutablePath();
  const size_t slash = self.find_last_of('/');
  const std::string name = slash == std::string::npos ? std::string("program") : self.substr(slash + 1);
  if (slash == std::string::npos) Fail(name, "cannot find the folder of this program");

  for (const char* const* library = kSkvDelayLoadLibraries; *library; ++library) {
    dlerror();
    if (!LoadDelayed(*library)) Fail(name, std::string("cannot load the library ") + *library + ": " + LastLoadError());
  }

  const std::string proper = self.substr(0, slash) + "/" + kSkvDelayLoadProgram;
  dlerror();
  void* program = dlopen(proper.c_str(), RTLD_NOW);
  if (!program) Fail(name, "cannot load the program " + proper + ": " + LastLoadError());
  void* entry = dlsym(program, "SkvProgramMain");
  if (!entry) Fail(name, proper + " has no program entry");
  int (*programMain)(int, char**) = nullptr;
  static_assert(sizeof programMain == sizeof entry);
  __builtin_memcpy(&programMain, &entry, sizeof entry);
  return programMain(argc, argv);
}
