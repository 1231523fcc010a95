// Open and save of a ~130 MB million-face mesh file. Bytes processed give MB/s.
#include "MeshFileGenerator.h"

#include "ma/MaReader.h"
#include "ma/MaWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

const std::string& gridFile() {
  static std::string path = [] {
    const char* dir = std::getenv("SKV_BENCH_DIR");
    std::string p = std::string(dir ? dir : std::filesystem::temp_directory_path().string()) + "/skv_grid_1m.ma";
    if (!std::filesystem::exists(p)) skvbench::writeGridMeshFile(p, 1000);
    return p;
  }();
  return path;
}

// The floor the open is measured against: reading the file and counting its lines, as
// "wc -l" does.
void BM_CountLines(benchmark::State& state) {
  const std::string& path = gridFile();
  const auto size = std::filesystem::file_size(path);
  std::vector<char> buf(size_t(1) << 20);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) { state.SkipWithError("cannot open"); break; }
    size_t lines = 0;
    for (size_t n; (n = std::fread(buf.data(), 1, buf.size(), f)) > 0;) lines += size_t(std::count(buf.data(), buf.data() + n, '\n'));
    std::fclose(f);
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(int64_t(size) * state.iterations());
}
BENCHMARK(BM_CountLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenMeshFile(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const std::string& path = gridFile();
  const auto size = std::filesystem::file_size(path);
  for (auto _ : state) {
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    if (!ma::readMayaAscii(*scene, path, r)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(scene.get());
  }
  state.SetBytesProcessed(int64_t(size) * state.iterations());
}
BENCHMARK(BM_OpenMeshFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveMeshFile(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  if (!ma::readMayaAscii(*scene, gridFile(), r)) {
    state.SkipWithError("open failed");
    return;
  }
  const std::string out = gridFile() + ".saved.ma";
  size_t bytes = 0;
  for (auto _ : state) {
    mse::Report w;
    if (!ma::writeMayaAscii(*scene, out, w)) state.SkipWithError("save failed");
    bytes += std::filesystem::file_size(out);
  }
  state.SetBytesProcessed(int64_t(bytes));
  std::filesystem::remove(out);
}
BENCHMARK(BM_SaveMeshFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
