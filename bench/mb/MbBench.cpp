// Maya binary against Maya ASCII on the same scenes: each scene is opened once, saved in
// both forms, and each form is then read and written from memory / to a file. Bytes
// processed give MB/s; the grid series shows time against size.
#include "MeshFileGenerator.h"

#include "ma/MaReader.h"
#include "ma/MaWriter.h"
#include "mb/MbSceneReader.h"
#include "mb/MbSceneWriter.h"

#include "engine/FileFormat.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path workDir() {
  static fs::path d = [] {
    fs::path p = fs::temp_directory_path() / ("skv-mb-bench-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
  }();
  return d;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One scene in both forms.
struct Forms {
  std::unique_ptr<mse::Scene> scene;
  std::string ma, mb;
};

// Opens source, saves it as .ma and .mb, keeps both files' bytes.
Forms& forms(const std::string& key, const fs::path& source) {
  static std::map<std::string, Forms> cache;
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  mse::setLogEcho(false);
  mse::ensureSchemas();
  Forms f;
  mse::Report r;
  if (mse::openSceneFile(source.string(), r)) {
    const fs::path ma = workDir() / (key + ".ma"), mb = workDir() / (key + ".mb");
    mse::saveSceneFile(ma.string(), "mayaAscii", r);
    mse::saveSceneFile(mb.string(), "mayaBinary", r);
    f.ma = slurp(ma);
    f.mb = slurp(mb);
    f.scene = mse::swapCurrentScene(mse::Scene::createNew());
  }
  return cache.emplace(key, std::move(f)).first->second;
}

fs::path gridSource(int n) {
  fs::path p = workDir() / ("grid" + std::to_string(n) + ".ma");
  if (!fs::exists(p)) skvbench::writeGridMeshFile(p.string(), n);
  return p;
}

Forms& sceneFor(const benchmark::State& state, bool grid) {
  static const char* corpus[] = {"grunkald_latest.ma", "combined_shot_nobg.ma", "cactus_mockup.ma"};
  if (grid) return forms("grid" + std::to_string(state.range(0)), gridSource(int(state.range(0))));
  const char* name = corpus[state.range(0)];
  return forms(name, fs::path(SKV_CORPUS_DIR) / name);
}

void read(benchmark::State& state, bool binary, bool grid) {
  Forms& f = sceneFor(state, grid);
  const std::string& bytes = binary ? f.mb : f.ma;
  if (bytes.empty()) {
    state.SkipWithError("scene not available");
    return;
  }
  for (auto _ : state) {
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    bool ok = binary ? mse::mb::readMayaBinary(*scene, bytes, "bench.mb", r)
                     : ma::readMayaAsciiText(*scene, bytes, "bench.ma", r);
    if (!ok) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(scene.get());
  }
  state.SetBytesProcessed(int64_t(bytes.size()) * state.iterations());
  state.SetComplexityN(int64_t(bytes.size()));
}

void write(benchmark::State& state, bool binary, bool grid) {
  Forms& f = sceneFor(state, grid);
  if (!f.scene) {
    state.SkipWithError("scene not available");
    return;
  }
  const std::string out = (workDir() / (binary ? "out.mb" : "out.ma")).string();
  for (auto _ : state) {
    mse::Report r;
    bool ok;
    if (binary) {
      std::string data;
      ok = mse::mb::writeMayaBinary(*f.scene, 201600, data, r);
      std::ofstream(out, std::ios::binary).write(data.data(), std::streamsize(data.size()));
    } else {
      ok = ma::writeMayaAscii(*f.scene, out, r);
    }
    if (!ok) state.SkipWithError("write failed");
  }
  const int64_t size = int64_t(binary ? f.mb.size() : f.ma.size());
  state.SetBytesProcessed(size * state.iterations());
  state.SetComplexityN(size);
}

void BM_ReadBinary(benchmark::State& s) { read(s, true, false); }
void BM_ReadAscii(benchmark::State& s) { read(s, false, false); }
void BM_WriteBinary(benchmark::State& s) { write(s, true, false); }
void BM_WriteAscii(benchmark::State& s) { write(s, false, false); }
BENCHMARK(BM_ReadBinary)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAscii)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteBinary)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAscii)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Grids of n x n quads: time per byte stays flat as n grows.
void BM_ReadBinaryGrid(benchmark::State& s) { read(s, true, true); }
void BM_ReadAsciiGrid(benchmark::State& s) { read(s, false, true); }
void BM_WriteBinaryGrid(benchmark::State& s) { write(s, true, true); }
void BM_WriteAsciiGrid(benchmark::State& s) { write(s, false, true); }
BENCHMARK(BM_ReadBinaryGrid)->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_ReadAsciiGrid)->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WriteBinaryGrid)->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_WriteAsciiGrid)->RangeMultiplier(2)->Range(64, 512)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(workDir(), ec);
  return 0;
}
