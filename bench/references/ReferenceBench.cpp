// A shot referencing the same ~10 MB mesh asset N times under different namespaces. The
// asset is parsed once per open and copied for each reference, so the open grows with
// the loaded scene (N copies), not with N parses. Bytes processed count every loaded copy.
#include "MeshFileGenerator.h"

#include "ma/MaReader.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string benchDir() {
  const char* dir = std::getenv("SKV_BENCH_DIR");
  return dir ? dir : std::filesystem::temp_directory_path().string();
}

const std::string& assetFile() {
  static std::string path = [] {
    std::string p = benchDir() + "/skv_ref_asset_10mb.ma";
    if (!std::filesystem::exists(p)) skvbench::writeGridMeshFile(p, 280);
    return p;
  }();
  return path;
}

std::string shotFile(int refs) {
  std::string p = benchDir() + "/skv_ref_shot_" + std::to_string(refs) + ".ma";
  if (!std::filesystem::exists(p)) {
    std::ofstream out(p);
    out << "//Maya ASCII 2016 scene\n";
    // Written as an author's machine path: found through its tail next to the shot.
    for (int i = 0; i < refs; ++i)
      out << "file -rdi 1 -ns \"a" << i << "\" -rfn \"a" << i << "RN\" \"C:/proj//skv_ref_asset_10mb.ma\";\n";
    for (int i = 0; i < refs; ++i)
      out << "file -r -ns \"a" << i << "\" -dr 1 -rfn \"a" << i << "RN\" \"C:/proj//skv_ref_asset_10mb.ma\";\n";
    out << "requires maya \"2016\";\ncreateNode transform -n \"shot\";\n";
  }
  return p;
}

void BM_OpenAsset(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const std::string& asset = assetFile();
  for (auto _ : state) {
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    if (!ma::readMayaAscii(*scene, asset, r)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(scene.get());
  }
  state.SetBytesProcessed(int64_t(std::filesystem::file_size(asset)) * state.iterations());
}
BENCHMARK(BM_OpenAsset)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenShotReferencingAsset(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const int refs = int(state.range(0));
  const std::string shot = shotFile(refs);
  const auto assetSize = std::filesystem::file_size(assetFile());
  size_t nodes = 0;
  for (auto _ : state) {
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    if (!ma::readMayaAscii(*scene, shot, r)) state.SkipWithError("open failed");
    size_t loaded = 0;
    for (const auto& ref : scene->references) loaded += ref.loaded;
    if (loaded != size_t(refs)) state.SkipWithError("a reference did not load");
    nodes = scene->nodeCount();
    benchmark::DoNotOptimize(scene.get());
  }
  state.counters["nodes"] = double(nodes);
  state.counters["per_ref"] = benchmark::Counter(double(refs), benchmark::Counter::kIsIterationInvariantRate |
                                                                      benchmark::Counter::kInvert);
  state.SetBytesProcessed(int64_t(assetSize) * refs * state.iterations());
}
BENCHMARK(BM_OpenShotReferencingAsset)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
