#include "ReferencePath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace mse {

namespace {

enum class Kind { None, File, Dir, Other };

Kind kindOf(const std::string& p) {
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return Kind::None;
  if (S_ISREG(st.st_mode)) return Kind::File;
  if (S_ISDIR(st.st_mode)) return Kind::Dir;
  return Kind::Other;
}

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

// The entry of dir named `name`, exactly or else ignoring letter case; empty when none.
std::string entryOf(const std::string& dir, std::string_view name) {
  const std::string exact = dir + "/" + std::string(name);
  if (kindOf(exact) != Kind::None) return exact;
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (!d) return {};
  const std::string want = lower(name);
  std::vector<std::string> hits;
  while (dirent* e = ::readdir(d))
    if (lower(e->d_name) == want) hits.emplace_back(e->d_name);
  ::closedir(d);
  if (hits.empty()) return {};
  std::sort(hits.begin(), hits.end());
  return dir + "/" + hits.front();
}

// parts[from..] under dir, each level matched ignoring case; the last must be a file.
std::string findUnder(const std::string& dir, const std::vector<std::string_view>& parts, size_t from) {
  std::string cur = dir;
  for (size_t i = from; i < parts.size(); ++i) {
    if (parts[i] == "." || parts[i] == "..") return {};
    cur = entryOf(cur, parts[i]);
    if (cur.empty()) return {};
    const Kind k = kindOf(cur);
    if (i + 1 < parts.size() ? k != Kind::Dir : k != Kind::File) return {};
  }
  return cur;
}

}  // namespace

std::string expandPathVariables(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size();) {
    const char c = path[i];
    size_t nameBegin = 0, nameEnd = 0, next = 0;
    if (c == '%') {
      size_t e = path.find('%', i + 1);
      if (e != std::string::npos && e > i + 1) { nameBegin = i + 1; nameEnd = e; next = e + 1; }
    } else if (c == '$' && i + 1 < path.size() && path[i + 1] == '{') {
      size_t e = path.find('}', i + 2);
      if (e != std::string::npos && e > i + 2) { nameBegin = i + 2; nameEnd = e; next = e + 1; }
    } else if (c == '$') {
      size_t e = i + 1;
      while (e < path.size() && isNameChar(path[e])) ++e;
      if (e > i + 1) { nameBegin = i + 1; nameEnd = e; next = e; }
    }
    if (next) {
      const std::string name = path.substr(nameBegin, nameEnd - nameBegin);
      if (const char* v = std::getenv(name.c_str())) {
        out += v;
        i = next;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

std::string resolveReferencePath(const std::string& written, const std::string& referencingFile, std::string& why) {
  why.clear();
  std::string path = expandPathVariables(written);
  std::replace(path.begin(), path.end(), '\\', '/');
  const size_t slash = referencingFile.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : referencingFile.substr(0, slash);
  // A relative path is relative to the referencing scene, not to wherever this process runs.
  const bool absolute = !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':'));
  switch (kindOf(absolute ? path : folder + "/" + path)) {
    case Kind::File: return absolute ? path : folder + "/" + path;
    case Kind::Dir: why = "names a directory, not a scene file"; return {};
    case Kind::Other: why = "names a device, pipe or socket, not a scene file"; return {};
    case Kind::None: break;
  }
  std::vector<std::string_view> parts;
  {
    std::string_view s(path);
    size_t i = 0;
    while (i <= s.size()) {
      size_t j = s.find('/', i);
      if (j == std::string_view::npos) j = s.size();
      if (j > i) parts.push_back(s.substr(i, j - i));
      i = j + 1;
    }
  }
  if (parts.empty()) return {};
  // A drive letter is no folder.
  size_t first = parts[0].size() == 2 && parts[0][1] == ':' ? 1 : 0;
  std::vector<std::string> ancestors;
  {
    std::string dir = referencingFile;
    size_t s = dir.find_last_of('/');
    dir = s == std::string::npos ? std::string(".") : dir.substr(0, s);
    for (int guard = 0; guard < 256; ++guard) {
      ancestors.push_back(dir);
      if (dir.empty() || dir == "." || dir == "/") break;
      size_t k = dir.find_last_of('/');
      if (k == std::string::npos) { dir = "."; continue; }
      dir = k == 0 ? std::string("/") : dir.substr(0, k);
    }
  }
  for (size_t from = first; from < parts.size(); ++from)
    for (const std::string& a : ancestors) {
      std::string found = findUnder(a == "/" ? std::string() : a, parts, from);
      if (!found.empty()) return found;
    }
  return {};
}

}  // namespace mse
