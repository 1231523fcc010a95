#include "Commands.h"

#include "CrashCheck.h"
#include "Progress.h"
#include "ReadDiagnosis.h"
#include "Summary.h"

#include <3DKiv.h>
#include <ExchangeClient.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& line) {
  std::fprintf(stderr, "skarvel-maya: %s\n", line.c_str());
  return 1;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

std::string Extension(const std::string& path) { return Lower(fs::path(path).extension().string()); }

// The exchange process runs elsewhere: it gets absolute paths.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return (ec ? fs::path(path) : p).lexically_normal().string();
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The bytes a log file has now, and what was added to it since.
std::uintmax_t FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

std::string AddedSince(const std::string& path, std::uintmax_t offset) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(static_cast<std::streamoff>(offset));
  std::string text;
  char buf[65536];
  // A request's messages are bounded by the engine; the cap only guards a log that another
  // process fills at the same time.
  while (in.read(buf, sizeof buf) || in.gcount() > 0) {
    text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > (16u << 20)) break;
  }
  return text;
}

// Sends a request, starting the exchange process when none runs. One more attempt is
// made when the process ended at once without answering and left no crash report: it was
// quitting as we came. A process that crashed is not sent the same request again.
template <class Send>
ExOutcome Request(const ExchangeTarget& target, const std::string& label, Send send, CString* message, std::string* error,
                  std::string* crashReport) {
  ExOutcome outcome = ExOutcome::kNoAnswer;
  for (int attempt = 0; attempt < 2; ++attempt) {
    HWND window = FindOrStartExchange(target, error);
    if (!window) return ExOutcome::kNoAnswer;
    const std::set<std::string> reportsBefore = ExchangeCrashReports();
    const DWORD start = GetTickCount();
    RunWithProgress(label, [&] { outcome = send(window, message); });
    if (outcome != ExOutcome::kNoAnswer) break;
    *crashReport = NewExchangeCrashReport(reportsBefore);
    if (!crashReport->empty() || GetTickCount() - start > 2000) break;
  }
  if (outcome == ExOutcome::kNoAnswer) *error = message->ToUtf8();
  return outcome;
}

// Prints the outcome of a request as asked; returns the exit code.
int Finish(const Reporting& reporting, const std::string& operation, const std::string& input, const std::string& output,
           const std::string& error, const SceneSummary* summary, const std::string& verb, const std::string& shown) {
  if (!error.empty()) {
    if (reporting.json) std::printf("%s\n", FailureJson(operation, input, output, error).c_str());
    return Fail(error);
  }
  if (reporting.json) {
    std::printf("%s\n", SummaryJson(operation, input, output, *summary).c_str());
  } else if (!reporting.quiet && isatty(STDERR_FILENO) == 1) {
    // Beside the progress line, on the terminal the person watches; standard output stays
    // for what scripts read.
    std::fprintf(stderr, "%s\n", SummaryLine(verb, shown, *summary).c_str());
  }
  return 0;
}

}  // namespace

int RunRead(const ExchangeTarget& target, const std::string& sceneArg, const std::string& outputArg,
            const Reporting& reporting) {
  auto done = [&](const std::string& error, const SceneSummary* summary = nullptr) {
    return Finish(reporting, "read", sceneArg, outputArg, error, summary, "read", fs::path(sceneArg).filename().string());
  };
  const std::string scene = Absolute(sceneArg);
  const std::string output = Absolute(outputArg);
  const std::string inExt = Extension(scene);
  if (inExt != ".ma" && inExt != ".mb") return done(sceneArg + ": not a Maya scene file (.ma or .mb)");
  if (!IsRegularFile(scene)) return done(sceneArg + ": file not found");
  const std::string outExt = Extension(output);
  if (outExt != ".json" && outExt != ".obj" && outExt != ".gltf" && outExt != ".glb")
    return done(outputArg + ": unsupported output format (use .json, .obj, .gltf or .glb)");

  C3DScene* result = nullptr;
  CString message;
  std::string error, crashReport;
  const CString path = CString::FromUtf8(scene);
  const std::string log = ExchangeLogPath(target.version);
  const std::uintmax_t logBefore = FileSize(log);
  const ExOutcome outcome = Request(
      target, "reading " + fs::path(scene).filename().string(),
      [&](HWND window, CString* msg) { return ExRequestRead(window, path, &result, msg); }, &message, &error,
      &crashReport);
  std::unique_ptr<C3DScene> owned(result);
  if (!crashReport.empty())
    return done("the exchange process crashed reading " + sceneArg + " (crash report: " + crashReport + ")");
  if (outcome == ExOutcome::kFailed) {
    // Other failures (an answer too large, out of memory) are named as they are.
    const std::string why = message.ToUtf8();
    if (!why.empty() && why.rfind("nothing convertible", 0) != 0) return done(sceneArg + ": " + why);
    return done(sceneArg + ": nothing convertible in the file: " + WhyNothingConvertible(scene));
  }
  if (outcome != ExOutcome::kOk) return done(error);

  C3DIo writer(CFileNameSpec(CString::FromUtf8(output), 0), KIV_IO_QUIET, nullptr);
  if (!writer.Save(true, owned.get(), nullptr))
    return done(writer.GetLastError().empty() ? outputArg + ": output not written" : writer.GetLastError());
  SceneSummary summary = Summarize(*owned);
  if (summary.meshesWithoutPolygons) summary.blockedBy = UnevaluatedTypes(AddedSince(log, logBefore));
  return done("", &summary);
}

int RunWrite(const ExchangeTarget& target, const std::string& inputArg, const std::string& sceneArg,
             const Reporting& reporting) {
  auto done = [&](const std::string& error, const SceneSummary* summary = nullptr) {
    return Finish(reporting, "write", inputArg, sceneArg, error, summary, "wrote", fs::path(sceneArg).filename().string());
  };
  const std::string input = Absolute(inputArg);
  const std::string scene = Absolute(sceneArg);
  const std::string inExt = Extension(input);
  if (inExt != ".json" && inExt != ".obj" && inExt != ".gltf" && inExt != ".glb")
    return done(inputArg + ": unsupported input format (use .json, .obj, .gltf or .glb)");
  if (!IsRegularFile(input)) return done(inputArg + ": file not found");
  const std::string outExt = Extension(scene);
  if (outExt != ".ma" && outExt != ".mb") return done(sceneArg + ": not a Maya scene file name (.ma or .mb)");

  C3DIo reader(CFileNameSpec(CString::FromUtf8(input), 0), KIV_IO_QUIET, nullptr);
  std::unique_ptr<C3DScene> host(reader.Load(nullptr));
  if (!host) return done(reader.GetLastError().empty() ? inputArg + ": cannot be read" : reader.GetLastError());
  if (host->GetNodeNbr(nullptr, KIV_OBJECT_ALL) == 0) return done(inputArg + ": nothing convertible in the file");

  // The exchange process does not report whether it saved: the file tells.
  struct stat before {};
  const bool existed = stat(scene.c_str(), &before) == 0;
  CString message;
  std::string error, crashReport;
  const CString path = CString::FromUtf8(scene);
  const ExOutcome outcome = Request(
      target, "writing " + fs::path(scene).filename().string(),
      [&](HWND window, CString* msg) { return ExRequestWrite(window, path, *host, msg); }, &message, &error,
      &crashReport);
  if (!crashReport.empty())
    return done("the exchange process crashed writing " + sceneArg + " (crash report: " + crashReport + ")");
  if (outcome == ExOutcome::kFailed) return done(sceneArg + ": " + message.ToUtf8());
  if (outcome != ExOutcome::kOk) return done(error);
  struct stat after {};
  const bool written =
      stat(scene.c_str(), &after) == 0 &&
      (!existed || after.st_ino != before.st_ino || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
       after.st_mtim.tv_nsec != before.st_mtim.tv_nsec || after.st_size != before.st_size);
  if (!written) return done(sceneArg + ": output not written (see " + ExchangeLogPath(target.version) + ")");
  const SceneSummary summary = Summarize(*host);
  return done("", &summary);
}

int RunQuit() {
  HWND window = FindExchange();
  if (!window) return 0;  // nothing runs: nothing to end
  CString message;
  const ExOutcome outcome = ExRequestQuit(window, &message);
  if (outcome == ExOutcome::kOk) return 0;
  return Fail("quit: " + message.ToUtf8());
}
