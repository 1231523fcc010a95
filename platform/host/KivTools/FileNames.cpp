#include <KivTools/FileNames.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

std::string KivPathToUtf8(LPCWSTR path) { return path ? SkvUtf16ToUtf8(path) : std::string(); }

BOOL fileIsDirectory(LPCWSTR path) {
  if (!path || !*path) return FALSE;
  struct stat st;
  return stat(KivPathToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

BOOL fileExists(LPCWSTR path, int mode) {
  if (!path || !*path) return FALSE;
  struct stat st;
  if (stat(KivPathToUtf8(path).c_str(), &st) != 0) return FALSE;
  return mode == 1 ? S_ISREG(st.st_mode) : TRUE;
}

namespace {

bool IsSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

std::string TempDirectory() {
  const char* env = std::getenv("TMPDIR");
  if (env && *env) {
    struct stat st;
    if (stat(env, &st) == 0 && S_ISDIR(st.st_mode)) {
      std::string dir = env;
      while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
      return dir;
    }
  }
  return "/tmp";
}

}  // namespace

CString fileCreateTmpName(LPCWSTR fileName, int flags) {
  // Only the last component of the name is used, so a name cannot lead out of the
  // temporary directory.
  std::u16string name = fileName ? std::u16string(fileName) : std::u16string();
  size_t slash = name.find_last_of(u"/\\");
  if (slash != std::u16string::npos) name = name.substr(slash + 1);
  if (name.empty() || name == u"." || name == u"..") name = u"tmp";
  size_t dot = name.rfind(u'.');
  std::u16string stem = dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
  std::u16string ext = dot == std::u16string::npos || dot == 0 ? std::u16string() : name.substr(dot);

  static std::atomic<unsigned> counter{0};
  std::random_device random;
  const std::string dir = TempDirectory();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char unique[40];
    snprintf(unique, sizeof unique, "-%d-%u-%08x", int(getpid()), counter.fetch_add(1), unsigned(random()));
    std::u16string path = SkvUtf8ToUtf16(dir) + u"/" + stem + SkvUtf8ToUtf16(unique) + ext;
    std::string utf8 = SkvUtf16ToUtf8(path);
    if (flags == 1) {
      int fd = open(utf8.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0) continue;
      close(fd);
      return CString(path);
    }
    struct stat st;
    if (lstat(utf8.c_str(), &st) != 0) return CString(path);
  }
  return CString();
}

CFileNameSpec::CFileNameSpec(LPCWSTR path, int flags) : m_path(path ? path : u""), m_flags(flags) {}

void CFileNameSpec::SetPath(LPCWSTR path) { m_path = path ? path : u""; }

namespace {
size_t NameStart(const std::u16string& path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return 0;
}
}  // namespace

CString CFileNameSpec::GetDirectory() const {
  const std::u16string& p = m_path.Str();
  size_t start = NameStart(p);
  if (start == 0) return CString();
  if (start == 1) return CString(p.substr(0, 1));
  return CString(p.substr(0, start - 1));
}

CString CFileNameSpec::GetFileName() const {
  const std::u16string& p = m_path.Str();
  return CString(p.substr(NameStart(p)));
}

CString CFileNameSpec::GetBaseName() const {
  std::u16string name = GetFileName().Str();
  size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos || dot == 0) return CString(name);
  return CString(name.substr(0, dot));
}

CString CFileNameSpec::GetExtension() const {
  std::u16string name = GetFileName().Str();
  size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos || dot == 0) return CString();
  return CString(name.substr(dot + 1));
}

CString CFileNameSpec::WithExtension(LPCWSTR extension) const {
  const std::u16string& p = m_path.Str();
  size_t start = NameStart(p);
  size_t dot = p.rfind(u'.');
  std::u16string base = dot == std::u16string::npos || dot <= start ? p : p.substr(0, dot);
  if (extension && *extension) {
    base += u'.';
    base += extension;
  }
  return CString(base);
}
