#include "MaReader.h"

#include "CodePages.h"

#include "mel/BuiltinCommands.h"
#include "mel/FileState.h"
#include "mel/Interpreter.h"
#include "mel/StatementScanner.h"

#include "engine/Scene.h"

#include <charconv>
#include <cstdio>
#include <memory>

namespace ma {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr size_t kHeadBytes = 4096;  // the header comment lines, a long //Name: included

std::string baseName(const std::string& path) {
  size_t s = path.find_last_of('/');
  return s == std::string::npos ? path : path.substr(s + 1);
}

// "//Maya ASCII 2016R2 scene" -> "2016R2"
void readHeader(mse::Scene& scene, std::string_view head) {
  size_t nl = head.find('\n');
  std::string_view first = head.substr(0, nl);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  constexpr std::string_view kPrefix = "//Maya ASCII ";
  if (first.starts_with(kPrefix)) {
    std::string_view rest = first.substr(kPrefix.size());
    size_t sp = rest.find(' ');
    scene.fileVersion = std::string(rest.substr(0, sp));
  }
}

// A file that ends on its leading comment lines before one of them is complete was cut
// inside the header: no Maya scene is that short.
bool endsInsideHeader(std::string_view head, uint64_t size) {
  if (size > head.size()) return false;
  size_t at = 0;
  while (at < head.size()) {
    if (head.substr(at, 2) != "//") return false;
    const size_t nl = head.find('\n', at);
    if (nl == std::string_view::npos) return true;
    at = nl + 1;
  }
  return false;
}

bool readStream(mse::Scene& scene, mel::Source& raw, uint64_t size, std::string_view head,
                const std::string& path, mse::Report& report) {
  mel::ensureBuiltinCommands();
  const std::string name = baseName(path);
  if (!isMayaAscii(head)) {
    report.error(name + " line 1: not a Maya ASCII file");
    return false;
  }
  if (endsInsideHeader(head, size)) {
    report.error(name + " line 1: file ends inside the header");
    return false;
  }
  readHeader(scene, head);
  // Strings in a Windows code page are read as UTF-8; multi-byte pages stay as written.
  const std::string_view codeset = codesetOf(head);
  int page = 0;
  std::from_chars(codeset.data(), codeset.data() + codeset.size(), page);
  const char16_t* high = codePageHighHalf(page);
  CodePageSource decoded(raw, high);
  mel::Source& src = high ? static_cast<mel::Source&>(decoded) : raw;
  if (!high && !codeset.empty() && codeset != "UTF-8" && codeset != "utf-8")
    report.warn(name + " line 1: codeset " + std::string(codeset) + " is not decoded; strings are kept as written");
  mel::FileState fs;
  fs.path = path;
  fs.fileSize = size;
  mse::Report run;
  mel::Context ctx(scene, run);
  ctx.file = &fs;
  ctx.fileName = name;
  mel::StatementScanner scanner(src);
  mel::Statement st;
  bool ok = true;
  for (;;) {
    auto s = scanner.next(st);
    if (s == mel::StatementScanner::Status::End) break;
    if (s == mel::StatementScanner::Status::Error) {
      run.error(name + " line " + std::to_string(scanner.errorLine()) + ": " + scanner.error());
      ok = false;
      break;
    }
    mel::runStatement(ctx, st.text, st.line);
  }
  mel::flushPendingAttrs(ctx);
  scene.currentNode = nullptr;
  if (!run.errors.empty()) ok = false;
  report.append(std::move(run));
  return ok;
}

}  // namespace

bool isMayaAscii(std::string_view head) {
  if (head.starts_with(kBom)) head.remove_prefix(kBom.size());
  return head.starts_with("//Maya");
}

bool readMayaAscii(mse::Scene& scene, const std::string& path, mse::Report& report) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!f) {
    report.error(path + ": cannot open the file");
    return false;
  }
  std::fseek(f.get(), 0, SEEK_END);
  long size = std::ftell(f.get());
  std::fseek(f.get(), 0, SEEK_SET);
  char head[kHeadBytes];
  size_t got = std::fread(head, 1, sizeof head, f.get());
  // A byte order mark is no statement.
  const std::string_view h(head, got);
  const size_t skip = h.starts_with(kBom) ? kBom.size() : 0;
  std::fseek(f.get(), long(skip), SEEK_SET);
  mel::FileSource src(f.get());
  return readStream(scene, src, size < 0 ? 0 : uint64_t(size), h.substr(skip), path, report);
}

bool readMayaAsciiText(mse::Scene& scene, std::string_view text, const std::string& name, mse::Report& report) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  mel::StringSource src(text);
  return readStream(scene, src, text.size(), text.substr(0, kHeadBytes), name, report);
}

}  // namespace ma
