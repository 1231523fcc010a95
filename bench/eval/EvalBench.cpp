// The time to open and read a skinned mesh whose points come from its history, and the
// evaluation alone at several sizes; evaluation and topology edits must grow linearly
// with the geometry they touch.
#include "SkinnedGridFile.h"

#include "engine/Evaluate.h"
#include "engine/MeshData.h"
#include "engine/Node.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"
#include "eval/Evaluator.h"
#include "eval/TopologyEdits.h"
#include "ma/MaReader.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

constexpr int kRows = 250;
constexpr int kJoints = 8;

constexpr int kRigJoints = 100;

// The file of a grid with `points` points (rows of kRows), written once per run; rigged,
// on kRigJoints joints driven by curves and constraints.
const std::string& skinnedFile(int points, bool rigged = false) {
  static std::map<std::pair<int, bool>, std::string> files;
  auto it = files.find({points, rigged});
  if (it != files.end()) return it->second;
  const char* dir = std::getenv("SKV_BENCH_DIR");
  std::string p = std::string(dir ? dir : std::filesystem::temp_directory_path().string()) +
                  (rigged ? "/skv_rigged_" : "/skv_skinned_") + std::to_string(points) + ".ma";
  if (!skvbench::writeSkinnedGridFile(p, points / kRows, kRows, rigged ? kRigJoints : kJoints, rigged)) p.clear();
  return files.emplace(std::pair{points, rigged}, p).first->second;
}

std::unique_ptr<mse::Scene> open(const std::string& path, benchmark::State& state) {
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  if (path.empty() || !ma::readMayaAscii(*scene, path, r)) {
    state.SkipWithError("open failed");
    return nullptr;
  }
  return scene;
}

// Open and read: the file is read and the shape's geometry evaluated through the tweak
// and the skin cluster, as a read request does.
void BM_OpenAndReadSkinnedMesh(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const std::string& path = skinnedFile(int(state.range(0)));
  size_t points = 0;
  for (auto _ : state) {
    auto scene = open(path, state);
    if (!scene) break;
    auto mesh = mse::meshGeometry(*scene, *scene->findNode("bodyShape"));
    points = mesh->points.size();
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["points"] = double(points);
}
BENCHMARK(BM_OpenAndReadSkinnedMesh)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Evaluation alone, the cache dropped before every run.
void BM_EvaluateSkinnedMesh(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto scene = open(skinnedFile(int(state.range(0))), state);
  if (!scene) return;
  mse::Node* shape = scene->findNode("bodyShape");
  for (auto _ : state) {
    mse::eval::clearCache(*scene);
    auto mesh = mse::meshGeometry(*scene, *shape);
    if (mesh->points.size() != size_t(state.range(0))) state.SkipWithError("wrong point count");
    benchmark::DoNotOptimize(mesh.get());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.range(0) * int64_t(state.iterations()));
}
BENCHMARK(BM_EvaluateSkinnedMesh)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A 100-joint rig whose joints follow animation curves and orient constraints at the
// scene's time: the whole graph evaluated again (cache dropped) for every run.
void BM_EvaluateRiggedMesh(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto scene = open(skinnedFile(int(state.range(0)), true), state);
  if (!scene) return;
  mse::Node* shape = scene->findNode("bodyShape");
  for (auto _ : state) {
    mse::eval::clearCache(*scene);
    auto mesh = mse::meshGeometry(*scene, *shape);
    if (mesh->points.size() != size_t(state.range(0))) state.SkipWithError("wrong point count");
    benchmark::DoNotOptimize(mesh.get());
  }
  state.SetComplexityN(state.range(0));
  state.SetItemsProcessed(state.range(0) * int64_t(state.iterations()));
}
BENCHMARK(BM_EvaluateRiggedMesh)
    ->Arg(25000)
    ->Arg(100000)
    ->Arg(400000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// deleteComponent on every inner point of an n x n grid: all faces merge into one, the
// case where splicing face rings must not cost more than the corners it touches.
void BM_DeleteInnerPoints(benchmark::State& state) {
  const int n = int(state.range(0));
  mse::MeshData grid;
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) grid.points.push_back(mse::Float3{float(c), float(r), 0});
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const int32_t v[4] = {r * (n + 1) + c, r * (n + 1) + c + 1, (r + 1) * (n + 1) + c + 1, (r + 1) * (n + 1) + c};
      grid.addFace(v, 4);
    }
  grid.buildEdges(true);
  mse::ComponentListData inner;
  for (int r = 1; r < n; ++r) {
    mse::ComponentRange range;
    range.type = mse::ComponentType::Vertex;
    range.first = r * (n + 1) + 1;
    range.last = r * (n + 1) + n - 1;
    inner.ranges.push_back(range);
  }
  size_t bad = 0;
  for (auto _ : state) {
    mse::MeshData out = mse::eval::deleteComponents(grid, &inner, bad);
    if (out.faceCount() != 1) state.SkipWithError("expected one face");
    benchmark::DoNotOptimize(out.points.data());
  }
  state.SetComplexityN(int64_t(n) * n);
  state.SetItemsProcessed(int64_t(n) * n * int64_t(state.iterations()));
}
BENCHMARK(BM_DeleteInnerPoints)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// polySeparate of a mesh made of n quads that share no point: one shell each, so the
// cost of a shell must follow its own size, not the whole mesh's.
void BM_SeparateShells(benchmark::State& state) {
  const int n = int(state.range(0));
  mse::MeshData quads;
  mse::MeshUVSet uv;
  uv.name = "map1";
  for (int q = 0; q < n; ++q) {
    const float x = float(q % 100) * 2, y = float(q / 100) * 2;
    const int32_t b = int32_t(quads.points.size());
    for (int k = 0; k < 4; ++k) {
      quads.points.push_back(mse::Float3{x + float(k == 1 || k == 2), y + float(k >= 2), 0});
      uv.u.push_back(float(k == 1 || k == 2)), uv.v.push_back(float(k >= 2));
    }
    const int32_t v[4] = {b, b + 1, b + 2, b + 3};
    quads.addFace(v, 4);
    uv.ids.insert(uv.ids.end(), v, v + 4);
  }
  quads.uvSets.push_back(uv);
  quads.buildEdges(true);
  for (auto _ : state) {
    auto shells = mse::eval::separateShells(quads);
    if (shells.size() != size_t(n)) state.SkipWithError("wrong shell count");
    benchmark::DoNotOptimize(shells.data());
  }
  state.SetComplexityN(n);
  state.SetItemsProcessed(int64_t(n) * int64_t(state.iterations()));
}
BENCHMARK(BM_SeparateShells)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
