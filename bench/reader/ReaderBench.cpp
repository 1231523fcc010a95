// Read request throughput (ReadMayaFile, in process): a grid of up to a million quads, bare
// and with one UV set, one colour set and stored normals at every face-vertex. The rates
// show whether the cost grows linearly with the size, and the two kinds of file how much
// the channels add.
#include <benchmark/benchmark.h>
#include <maya/MLibrary.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "MeshFileGenerator.h"
#include "bindings/HostApi.h"
#include "core/MayaConverter.h"
#include "core/MayaRequests.h"

namespace {

struct Library {
  Library() {
    InitKivTools(255);
    Init3DKiv(253);
    MLibrary::initialize("drevalis", false);
  }
};

// The file of a side x side grid, written once per run.
const std::string& GridFile(int side, bool channels) {
  static std::map<std::pair<int, bool>, std::string> files;
  auto it = files.find({side, channels});
  if (it != files.end()) return it->second;
  const char* dir = std::getenv("SKV_BENCH_DIR");
  std::string path = std::string(dir ? dir : std::filesystem::temp_directory_path().string()) + "/skv_read_grid_" +
                     std::to_string(side) + (channels ? "_channels" : "_bare") + ".ma";
  skvbench::GridChannels with;
  with.uvs = with.colours = with.normals = channels;
  if (skvbench::writeGridMeshFile(path, side, skvbench::GridLayout::Chunked, with) == 0) path.clear();
  return files.emplace(std::make_pair(side, channels), path).first->second;
}

void Read(benchmark::State& state, bool channels) {
  static Library library;
  const int side = int(state.range(0));
  const std::string& path = GridFile(side, channels);
  if (path.empty()) {
    state.SkipWithError("cannot write the grid file");
    return;
  }
  const CString file = CString::FromUtf8(path);
  for (auto _ : state) {
    C3DScene* scene = ReadMayaFile(file);
    if (scene == nullptr) {
      state.SkipWithError("nothing read");
      break;
    }
    state.PauseTiming();
    DeleteMe(scene);
    state.ResumeTiming();
  }
  std::error_code ec;
  state.counters["MB"] = double(std::filesystem::file_size(path, ec)) / 1e6;
  state.counters["faces/s"] =
      benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate);
}

// The conversion alone, on the file with channels already open: all readers (the flags of
// the read request), and only geometry and materials, as a read of a file without UV,
// colour and normal data does.
void Convert(benchmark::State& state, unsigned int flags) {
  static Library library;
  const int side = int(state.range(0));
  const std::string& path = GridFile(side, true);
  for (auto _ : state) {
    state.PauseTiming();
    if (path.empty() || MFileIO::open(MString(path.c_str()), nullptr, true) != MS::kSuccess) {
      state.SkipWithError("open failed");
      break;
    }
    state.ResumeTiming();
    CMayaConverter converter(flags);
    converter.ScanDag();
    state.PauseTiming();
    DeleteMe(converter.ReleaseScene());
    MFileIO::newFile(true);
    state.ResumeTiming();
  }
  state.counters["faces/s"] =
      benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ConvertWithAllReaders(benchmark::State& state) { Convert(state, kRequestConversionFlags); }
void BM_ConvertGeometryAndMaterialsOnly(benchmark::State& state) { Convert(state, CF_WORLD_SPACE | CF_MATERIALS); }

// The file alone: what the read request spends before any reader runs.
void Open(benchmark::State& state, bool channels) {
  static Library library;
  const std::string& path = GridFile(int(state.range(0)), channels);
  for (auto _ : state) {
    if (path.empty() || MFileIO::open(MString(path.c_str()), nullptr, true) != MS::kSuccess) {
      state.SkipWithError("open failed");
      break;
    }
    state.PauseTiming();
    MFileIO::newFile(true);
    state.ResumeTiming();
  }
}

void BM_OpenBareGrid(benchmark::State& state) { Open(state, false); }
void BM_OpenGridWithChannels(benchmark::State& state) { Open(state, true); }

void BM_ReadBareGrid(benchmark::State& state) { Read(state, false); }
void BM_ReadGridWithChannels(benchmark::State& state) { Read(state, true); }

BENCHMARK(BM_ReadBareGrid)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadGridWithChannels)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenBareGrid)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenGridWithChannels)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConvertGeometryAndMaterialsOnly)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ConvertWithAllReaders)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
