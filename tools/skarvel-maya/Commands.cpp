#include "Commands.h"

#include "Progress.h"

#include <3DKiv.h>
#include <ExchangeClient.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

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

// Sends a request, starting the exchange process when none runs. One more attempt is
// made when the process ended at once without answering: it was quitting as we came.
template <class Send>
ExOutcome Request(const ExchangeTarget& target, const std::string& label, Send send, CString* message, std::string* error) {
  ExOutcome outcome = ExOutcome::kNoAnswer;
  for (int attempt = 0; attempt < 2; ++attempt) {
    HWND window = FindOrStartExchange(target, error);
    if (!window) return ExOutcome::kNoAnswer;
    const DWORD start = GetTickCount();
    RunWithProgress(label, [&] { outcome = send(window, message); });
    if (outcome != ExOutcome::kNoAnswer || GetTickCount() - start > 2000) break;
  }
  if (outcome == ExOutcome::kNoAnswer) *error = message->ToUtf8();
  return outcome;
}

}  // namespace

int RunRead(const ExchangeTarget& target, const std::string& sceneArg, const std::string& outputArg) {
  const std::string scene = Absolute(sceneArg);
  const std::string output = Absolute(outputArg);
  const std::string inExt = Extension(scene);
  if (inExt != ".ma" && inExt != ".mb") return Fail(sceneArg + ": not a Maya scene file (.ma or .mb)");
  if (!IsRegularFile(scene)) return Fail(sceneArg + ": file not found");
  const std::string outExt = Extension(output);
  if (outExt != ".json" && outExt != ".obj" && outExt != ".gltf" && outExt != ".glb")
    return Fail(outputArg + ": unsupported output format (use .json, .obj, .gltf or .glb)");

  C3DScene* result = nullptr;
  CString message;
  std::string error;
  const CString path = CString::FromUtf8(scene);
  const ExOutcome outcome = Request(
      target, "reading " + fs::path(scene).filename().string(),
      [&](HWND window, CString* msg) { return ExRequestRead(window, path, &result, msg); }, &message, &error);
  std::unique_ptr<C3DScene> owned(result);
  if (outcome == ExOutcome::kFailed) {
    // Other failures (an answer too large, out of memory) are named as they are.
    const std::string why = message.ToUtf8();
    if (!why.empty() && why.rfind("nothing convertible", 0) != 0) return Fail(sceneArg + ": " + why);
    return Fail(sceneArg + ": nothing convertible in the file");
  }
  if (outcome != ExOutcome::kOk) return Fail(error);

  C3DIo writer(CFileNameSpec(CString::FromUtf8(output), 0), KIV_IO_QUIET, nullptr);
  if (!writer.Save(true, owned.get(), nullptr))
    return Fail(writer.GetLastError().empty() ? outputArg + ": output not written" : writer.GetLastError());
  return 0;
}

int RunWrite(const ExchangeTarget& target, const std::string& inputArg, const std::string& sceneArg) {
  const std::string input = Absolute(inputArg);
  const std::string scene = Absolute(sceneArg);
  const std::string inExt = Extension(input);
  if (inExt != ".json" && inExt != ".obj" && inExt != ".gltf" && inExt != ".glb")
    return Fail(inputArg + ": unsupported input format (use .json, .obj, .gltf or .glb)");
  if (!IsRegularFile(input)) return Fail(inputArg + ": file not found");
  const std::string outExt = Extension(scene);
  if (outExt != ".ma" && outExt != ".mb") return Fail(sceneArg + ": not a Maya scene file name (.ma or .mb)");

  C3DIo reader(CFileNameSpec(CString::FromUtf8(input), 0), KIV_IO_QUIET, nullptr);
  std::unique_ptr<C3DScene> host(reader.Load(nullptr));
  if (!host) return Fail(reader.GetLastError().empty() ? inputArg + ": cannot be read" : reader.GetLastError());
  if (host->GetNodeNbr(nullptr, KIV_OBJECT_ALL) == 0) return Fail(inputArg + ": nothing convertible in the file");

  // The exchange process does not report whether it saved: the file tells.
  struct stat before {};
  const bool existed = stat(scene.c_str(), &before) == 0;
  CString message;
  std::string error;
  const CString path = CString::FromUtf8(scene);
  const ExOutcome outcome = Request(
      target, "writing " + fs::path(scene).filename().string(),
      [&](HWND window, CString* msg) { return ExRequestWrite(window, path, *host, msg); }, &message, &error);
  if (outcome == ExOutcome::kFailed) return Fail(sceneArg + ": " + message.ToUtf8());
  if (outcome != ExOutcome::kOk) return Fail(error);
  struct stat after {};
  const bool written =
      stat(scene.c_str(), &after) == 0 &&
      (!existed || after.st_ino != before.st_ino || after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
       after.st_mtim.tv_nsec != before.st_mtim.tv_nsec || after.st_size != before.st_size);
  if (!written) return Fail(sceneArg + ": output not written (see " + ExchangeLogPath(target.version) + ")");
  return 0;
}

int RunQuit() {
  HWND window = FindExchange();
  if (!window) return 0;  // nothing runs: nothing to end
  CString message;
  const ExOutcome outcome = ExRequestQuit(window, &message);
  if (outcome == ExOutcome::kOk) return 0;
  return Fail("quit: " + message.ToUtf8());
}
