// Writer throughput: one mesh of up to a million faces, and up to ten thousand small meshes,
// built into the Maya scene (BuildMayaScene) and written to Maya ASCII (WriteMayaFile).
#include <benchmark/benchmark.h>
#include <maya/MLibrary.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bindings/HostApi.h"
#include "core/MayaConverter.h"
#include "core/MayaRequests.h"

namespace {

// A grid of quads, side x side faces, starting at (x0, 0, 0).
C3DGeomObject* GridGeometry(int side, float x0) {
  C3DGeomObject* geometry = new C3DGeomObject();
  const int n = side + 1;
  CPointList* points = geometry->GetPointList();
  points->Resize(static_cast<UINT>(n * n), 0, -1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) (*points)[static_cast<UINT>(j * n + i)].Set(x0 + i, 0.0f, float(j));
  CFaceList* faces = geometry->GetFaceList();
  faces->SetSize(static_cast<UINT>(side * side), nullptr, 4, -1);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      int* f = faces->GetIndexes(static_cast<UINT>(j * side + i));
      f[0] = j * n + i;
      f[1] = j * n + i + 1;
      f[2] = (j + 1) * n + i + 1;
      f[3] = (j + 1) * n + i;
    }
  return geometry;
}

C3DScene* MeshScene(int meshes, int side, bool sameNames = false) {
  C3DScene* scene = new C3DScene();
  C3DSceneNode* group = new C3DSceneNode();
  group->SetObject(new C3DGroupObject(), true);
  group->SetName(CString(u"meshes"));
  scene->AddNode(nullptr, group);
  for (int m = 0; m < meshes; ++m) {
    C3DSceneNode* node = new C3DSceneNode();
    node->SetObject(GridGeometry(side, float(m * (side + 2))), true);
    node->SetName(CString::FromUtf8(sameNames ? std::string("mesh") : "mesh " + std::to_string(m)));
    scene->AddNode(group, node);
  }
  return scene;
}

struct Library {
  Library() {
    InitKivTools(255);
    Init3DKiv(253);
    MLibrary::initialize("drevalis", false);
  }
};

void Build(benchmark::State& state, int meshes, int side, bool sameNames = false) {
  static Library library;
  C3DScene* scene = MeshScene(meshes, side, sameNames);
  for (auto _ : state) {
    state.PauseTiming();
    MFileIO::newFile(true);
    state.ResumeTiming();
    CMayaConverter converter(0x80FF);
    converter.BuildMayaScene(scene);
  }
  MFileIO::newFile(true);
  const double faces = double(meshes) * side * side;
  state.counters["faces/s"] = benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes/s"] =
      benchmark::Counter(double(meshes + 1), benchmark::Counter::kIsIterationInvariantRate);
  DeleteMe(scene);
}

void Write(benchmark::State& state, int meshes, int side) {
  static Library library;
  C3DScene* scene = MeshScene(meshes, side);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("skv-writer-bench-" + std::to_string(meshes) + ".ma");
  for (auto _ : state) {
    if (WriteMayaFile(CString::FromUtf8(file.string()), scene) != MS::kSuccess)
      state.SkipWithError("WriteMayaFile failed");
  }
  std::error_code ec;
  state.counters["MB"] = double(std::filesystem::file_size(file, ec)) / 1e6;
  std::filesystem::remove(file, ec);
  const double faces = double(meshes) * side * side;
  state.counters["faces/s"] = benchmark::Counter(faces, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["nodes/s"] =
      benchmark::Counter(double(meshes + 1), benchmark::Counter::kIsIterationInvariantRate);
  DeleteMe(scene);
}

// One mesh of side x side faces; the sides give about 250k, 500k and 1M faces, so the
// rates show whether the cost grows linearly with the size.
void BM_BuildOneBigMesh(benchmark::State& state) { Build(state, 1, int(state.range(0))); }
void BM_WriteOneBigMesh(benchmark::State& state) { Write(state, 1, int(state.range(0))); }
// Many meshes of four faces each: 2.5k, 5k and 10k nodes.
void BM_BuildManyMeshes(benchmark::State& state) { Build(state, int(state.range(0)), 2); }
void BM_WriteManyMeshes(benchmark::State& state) { Write(state, int(state.range(0)), 2); }
// The same, all with one name (as host scenes from formats without names have): Maya's clash
// renaming must not make the cost grow faster than the count.
void BM_BuildManySameNamedMeshes(benchmark::State& state) { Build(state, int(state.range(0)), 2, true); }

BENCHMARK(BM_BuildOneBigMesh)->Arg(500)->Arg(707)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildManyMeshes)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildManySameNamedMeshes)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteOneBigMesh)->Arg(500)->Arg(707)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_WriteManyMeshes)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
