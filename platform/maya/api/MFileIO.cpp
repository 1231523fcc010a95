#include <maya/MFileIO.h>

#include "ApiAccess.h"
#include "engine/FileFormat.h"
#include "engine/FileReference.h"
#include "engine/Report.h"

#include <string_view>

namespace {

struct FileState {
  std::string type;      // format of the current file
  std::string messages;  // warnings and errors of the last open or save
  bool opening = false, writing = false, newing = false;
};
FileState& state() {
  static FileState s;
  return s;
}

// Keeps the report for lastMessages and passes it to the message log.
void keepReport(const mse::Report& report) {
  std::string& m = state().messages;
  m.clear();
  for (const auto& w : report.warnings) {
    mse::logWarning(w);
    m += "Warning: " + w + "\n";
  }
  for (const auto& e : report.errors) {
    mse::logError(e);
    m += "Error: " + e + "\n";
  }
  for (const auto& line : report.suppressedLines()) {
    mse::logWarning(line);
    m += "Warning: " + line + "\n";
  }
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

struct Flag {
  bool& f;
  explicit Flag(bool& flag) : f(flag) { f = true; }
  ~Flag() { f = false; }
};

}  // namespace

MStatus MFileIO::newFile(bool) {
  Flag busy(state().newing);
  mse::swapCurrentScene(mse::Scene::createNew());
  state().type.clear();
  return MS::kSuccess;
}

MStatus MFileIO::open(const MString& fileName, const char*, bool, ReferenceMode refMode, bool) {
  Flag busy(state().opening);
  struct Loading {
    mse::ReferenceLoading before = mse::referenceLimits().loading;
    explicit Loading(ReferenceMode m) {
      mse::referenceLimits().loading = m == kLoadAllReferences  ? mse::ReferenceLoading::All
                                       : m == kLoadNoReferences ? mse::ReferenceLoading::None
                                                                : mse::ReferenceLoading::Default;
    }
    ~Loading() { mse::referenceLimits().loading = before; }
  } loading(refMode);
  mse::Report report;
  const std::string path = fileName.str();
  if (path.empty()) {
    report.error("open: empty file name");
    keepReport(report);
    return MS::kInvalidParameter;
  }
  // The type is detected from the content, whatever the caller names.
  const bool ok = mse::openSceneFile(path, report);
  keepReport(report);
  if (!ok) return MS::kFailure;
  std::FILE* fp = std::fopen(path.c_str(), "rb");
  char head[64];
  size_t n = fp ? std::fread(head, 1, sizeof head, fp) : 0;
  if (fp) std::fclose(fp);
  const mse::FileFormat* fmt = mse::detectFileFormat(std::string_view(head, n));
  state().type = fmt ? fmt->name : std::string();
  return MS::kSuccess;
}

MStatus MFileIO::saveAs(const MString& fileName, const char* type, bool) {
  Flag busy(state().writing);
  const std::string path = fileName.str();
  std::string format = type && *type ? type : (endsWith(path, ".mb") ? "mayaBinary" : "mayaAscii");
  mse::Report report;
  const bool ok = mse::saveSceneFile(path, format, report);
  keepReport(report);
  if (!ok) return MS::kFailure;
  state().type = format;
  return MS::kSuccess;
}

MStatus MFileIO::save(bool force) {
  const std::string& name = MApiAccess::scene().fileName;
  if (name.empty()) {
    mse::Report report;
    report.error("save: the scene has no file name");
    keepReport(report);
    return MS::kFailure;
  }
  return saveAs(MString(name), state().type.empty() ? nullptr : state().type.c_str(), force);
}

MString MFileIO::currentFile() { return MString(MApiAccess::scene().fileName); }
MString MFileIO::fileType() { return MString(state().type); }
bool MFileIO::isNewingFile() { return state().newing; }
bool MFileIO::isReadingFile() { return state().opening; }
bool MFileIO::isWritingFile() { return state().writing; }
bool MFileIO::isOpeningFile() { return state().opening; }
MString MFileIO::lastMessages() { return MString(state().messages); }
