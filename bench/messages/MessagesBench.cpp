// bench_messages [MB]: opens a file of one statement repeated until it is MB megabytes
// (300 by default), warned about on every line, and one of an undeclared plug set again and
// again, next to a generated mesh of about the same size. Each open runs in a child process
// so its peak memory is its own. Files go to $SKV_BENCH_DIR (default the temp directory).
#include "MeshFileGenerator.h"

#include "engine/FileFormat.h"
#include "engine/Report.h"
#include "engine/Schemas.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

size_t writeRepeated(const std::string& path, const std::string& before, const std::string& statement, size_t bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::string head = "//Maya ASCII 2016 scene\nrequires maya \"2016\";\n" + before;
  std::fwrite(head.data(), 1, head.size(), f);
  std::string block;
  while (block.size() < (1u << 20)) block += statement;
  size_t written = head.size();
  while (written < bytes) written += std::fwrite(block.data(), 1, block.size(), f);
  std::fclose(f);
  return written;
}

struct Run {
  double seconds = 0;
  double peakMB = 0;
  bool opened = false;
  size_t warnings = 0;
  unsigned long long suppressed = 0;
};

Run openInChild(const std::string& path) {
  int fds[2];
  Run run;
  if (::pipe(fds) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    mse::setLogEcho(false);
    mse::ensureSchemas();
    mse::Report report;
    const bool ok = mse::openSceneFile(path, report);
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%d %zu %llu", ok ? 1 : 0, report.warnings.size(),
                                (unsigned long long)report.suppressedCount(false));
    if (::write(fds[1], line, size_t(n)) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(fds[1]);
  char buf[128] = {};
  const ssize_t got = ::read(fds[0], buf, sizeof buf - 1);
  ::close(fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMB = double(usage.ru_maxrss) / 1024.0;
  int ok = 0;
  if (got > 0) std::sscanf(buf, "%d %zu %llu", &ok, &run.warnings, &run.suppressed);
  run.opened = ok == 1;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const double mb = argc > 1 ? std::atof(argv[1]) : 300.0;
  const size_t bytes = size_t(mb * 1024 * 1024);
  const char* dirEnv = std::getenv("SKV_BENCH_DIR");
  const fs::path dir = dirEnv ? fs::path(dirEnv) : fs::temp_directory_path();

  struct File {
    const char* what;
    std::string path;
    size_t size;
  } files[] = {
      {"repeated warned statement", (dir / "skv_bench_repeated_warning.ma").string(), 0},
      {"repeated undeclared plug", (dir / "skv_bench_repeated_plug.ma").string(), 0},
      {"mesh data (grid)", (dir / "skv_bench_messages_grid.ma").string(), 0},
  };
  files[0].size = writeRepeated(files[0].path, "", "setAttr \".a\" 1;\n", bytes);
  files[1].size = writeRepeated(files[1].path, "createNode transform -n \"t\";\n", "setAttr \".a\" 1;\n", bytes);
  // The grid generator's file grows with the square of its side: about 136 bytes a face.
  const int side = std::max(10, int(std::sqrt(double(bytes) / 136.0)));
  files[2].size = skvbench::writeGridMeshFile(files[2].path, side);

  std::printf("%-28s %10s %9s %9s %10s %9s %10s %12s\n", "file", "MB", "open s", "MB/s", "peak MB", "peak/size",
              "warnings", "suppressed");
  for (const File& f : files) {
    const Run r = openInChild(f.path);
    const double sizeMB = double(f.size) / (1024.0 * 1024.0);
    std::printf("%-28s %10.1f %9.2f %9.1f %10.1f %9.2f %10zu %12llu%s\n", f.what, sizeMB, r.seconds,
                sizeMB / r.seconds, r.peakMB, r.peakMB / sizeMB, r.warnings, r.suppressed,
                r.opened ? "" : "  (open failed)");
  }
  for (const File& f : files) fs::remove(f.path);
  return 0;
}
