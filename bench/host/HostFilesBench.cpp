// Host scene files: writing one grid mesh of up to a million quads to .glb, .obj and
// .json, bare and with a UV set, normals, colours and a textured material, so the cost
// of appearance data shows beside the geometry alone.
#include <3DKiv.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<C3DScene> GridScene(int side, bool appearance) {
  auto scene = std::make_unique<C3DScene>();
  C3DMaterial* material = scene->CreateNewMaterial(KIV_NONE);
  material->SetName(u"grid");
  const int n = side + 1;
  auto* geom = new C3DGeomObject;
  geom->GetPointList()->Resize(UINT(n * n));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) (*geom->GetPointList())[UINT(j * n + i)].Set(float(i), 0.0f, float(j));
  CFaceList& faces = *geom->GetFaceList();
  faces.SetSize(UINT(side * side), nullptr, 4);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      int* f = faces.GetIndexes(UINT(j * side + i));
      f[0] = j * n + i;
      f[1] = (j + 1) * n + i;
      f[2] = (j + 1) * n + i + 1;
      f[3] = j * n + i + 1;
      faces.SetFaceMaterialID(UINT(j * side + i), material->GetMaterialID());
    }
  if (appearance) {
    // Per-point values laid out like the faces, as a read of a smooth mesh gives them.
    auto* uv = new CUVWChannel;
    uv->GetUVWPointList()->Resize(UINT(n * n));
    for (int p = 0; p < n * n; ++p) (*uv->GetUVWPointList())[UINT(p)].Set(float(p % n) / side, -float(p / n) / side);
    auto* colors = new CVCChannel;
    colors->GetVCPointList()->Resize(UINT(n * n));
    for (int p = 0; p < n * n; ++p) (*colors->GetVCPointList())[UINT(p)].SetColor(float(p % n) / side, 0.5f, 0.25f, 1.0f);
    auto* normals = new CSpecNormalChannel;
    normals->GetNormalVectorList()->Resize(1);
    (*normals->GetNormalVectorList())[0].Set(0.0f, 1.0f, 0.0f);
    for (CChannel* channel : std::initializer_list<CChannel*>{uv, colors, normals}) {
      CFaceList& list = *channel->GetChannelFaceList();
      list.SetSize(faces);
      for (UINT f = 0; f < faces.GetCount(); ++f)
        for (int k = 0; k < 4; ++k) list.GetIndexes(f)[k] = channel == normals ? 0 : faces.GetIndexes(f)[k];
      geom->AddChannel(channel);
    }
    material->AddMaterialMap(u"textures/grid.png", uv->GetChannelID(), KIV_MAP_DIFFUSE, 1);
  }
  auto* node = new C3DSceneNode;
  node->SetName(u"grid");
  node->SetObject(geom, true);
  scene->AddNode(nullptr, node);
  return scene;
}

void Write(benchmark::State& state, const char* extension) {
  const int side = int(state.range(0));
  auto scene = GridScene(side, state.range(1) != 0);
  char dir[] = "/tmp/kivbenchXXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string path = std::string(dir) + "/grid." + extension;
  for (auto _ : state) {
    C3DIo io(CFileNameSpec(CString::FromUtf8(path), 0), KIV_IO_QUIET, nullptr);
    if (!io.Save(true, scene.get(), nullptr)) state.SkipWithError(io.GetLastError().c_str());
  }
  state.counters["faces/s"] = benchmark::Counter(double(side) * side, benchmark::Counter::kIsIterationInvariantRate);
  unlink(path.c_str());
  unlink((std::string(dir) + "/grid.mtl").c_str());
  rmdir(dir);
}

void WriteGlb(benchmark::State& state) { Write(state, "glb"); }
void WriteObj(benchmark::State& state) { Write(state, "obj"); }
void WriteJson(benchmark::State& state) { Write(state, "json"); }

// {side, with appearance}: 10 000, 100 000 and 1 000 000 quads.
#define SIZES ArgsProduct({{100, 316, 1000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1)
BENCHMARK(WriteGlb)->SIZES;
BENCHMARK(WriteObj)->SIZES;
BENCHMARK(WriteJson)->SIZES;

}  // namespace

int main(int argc, char** argv) {
  Init3DKiv(0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Close3DKiv(0);
  return 0;
}
