// Evaluation of UV, edge smoothing and colour history on a grid of n x n faces: a
// planar projection of every face, a cut along a row of edges, sewing half of it back,
// a soft-edge pass over all edges and face reversal. Each must grow linearly with the
// faces.
#include "engine/Evaluate.h"
#include "engine/MeshData.h"
#include "engine/Node.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"
#include "eval/Evaluator.h"
#include "ma/MaReader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string gridScene(int n) {
  const std::string last = std::to_string(n - 1), half = std::to_string(n / 2);
  return "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncurrentUnit -l centimeter -a degree -t film;\n"
         "createNode transform -n \"obj\";\ncreateNode mesh -n \"objShape\" -p \"obj\";\n"
         "createNode polyPlane -n \"plane\";\n\tsetAttr \".sw\" " + std::to_string(n) + ";\n\tsetAttr \".sh\" " +
         std::to_string(n) + ";\n"
         "createNode polyPlanarProj -n \"proj\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n"
         "\tsetAttr \".ro\" -type \"double3\" -90 0 0;\n"
         "createNode polyMapCut -n \"cut\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[0:" + last + "]\";\n"
         "createNode polyMapSew -n \"sew\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[0:" + half + "]\";\n"
         "createNode polySoftEdge -n \"soft\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"e[*]\";\n"
         "createNode polyNormal -n \"flip\";\n\tsetAttr \".ics\" -type \"componentList\" 1 \"f[*]\";\n"
         "connectAttr \"plane.out\" \"proj.ip\";\nconnectAttr \"proj.out\" \"cut.ip\";\nconnectAttr \"cut.out\" \"sew.ip\";\n"
         "connectAttr \"sew.out\" \"soft.ip\";\nconnectAttr \"soft.out\" \"flip.ip\";\nconnectAttr \"flip.out\" \"objShape.i\";\n";
}

void BM_EvaluateUVHistory(benchmark::State& state) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const int n = int(state.range(0));
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  if (!ma::readMayaAsciiText(*scene, gridScene(n), "grid.ma", r)) {
    state.SkipWithError("open failed");
    return;
  }
  mse::Node* shape = scene->findNode("objShape");
  size_t uvs = 0;
  for (auto _ : state) {
    mse::eval::clearCache(*scene);
    auto mesh = mse::meshGeometry(*scene, *shape);
    if (mesh->faceCount() != size_t(n) * size_t(n) || mesh->uvSets.empty()) state.SkipWithError("wrong result");
    else uvs = mesh->uvSets[0].u.size();
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["faces"] = double(n) * n;
  state.counters["uvs"] = double(uvs);
  state.SetComplexityN(int64_t(n) * n);
}
BENCHMARK(BM_EvaluateUVHistory)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
