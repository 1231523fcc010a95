// nurbsToPoly and subdToPoly as the reader runs them: the new mesh sits under a new
// top-level transform with the surface's world placement baked into its points, keeps
// the surface's shading, and bad surfaces fail with a message naming the node. On the
// corpus, every NURBS surface converts and stays inside the box of its CVs.
#include "engine/Connections.h"
#include "engine/Evaluate.h"
#include "engine/Matrix.h"
#include "engine/MeshData.h"
#include "engine/Node.h"
#include "engine/NurbsData.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"
#include "engine/TransformMath.h"
#include "engine/TypedData.h"
#include "ma/MaReader.h"
#include "mel/Interpreter.h"

#include "../support/CorpusParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char* kNurbsFlags =
    "nurbsToPoly -pc 200 -chr 0.9 -ft 0.01 -mel 0.001 -d 0.1 -ut 1 -un 3 -vt 1 -vn 3 -uch 0 -ucr 0 -cht 0.2 -es 0 "
    "-ntr 0 -mrt 0 -uss 1 ";
const char* kSubdFlags =
    "subdToPoly -ch off -aut on -format 1 -depth 0 -sampleCount 1 -maxPolys 1 -extractPointPosition 0 "
    "-shareUVs 1 -subdNormals 0 ";

std::unique_ptr<mse::Scene> read(const std::string& body) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  EXPECT_TRUE(ma::readMayaAsciiText(*scene, "//Maya ASCII 2016 scene\nrequires maya \"2016\";\n" + body, "t.ma", r))
      << (r.errors.empty() ? "" : r.errors.front());
  return scene;
}

struct CommandRun {
  bool ok = false;
  mse::Report report;
  std::string result;
};

CommandRun run(mse::Scene& scene, const std::string& command) {
  CommandRun out;
  mel::Context ctx(scene, out.report);
  out.ok = mel::executeText(ctx, command);
  if (!ctx.result.strings.empty()) out.result = ctx.result.strings.front();
  return out;
}

// The single mesh under a top-level transform, as the command made it.
mse::Node* resultMesh(mse::Scene& scene, const std::string& transform) {
  mse::Node* xf = scene.findNode(transform);
  if (!xf || xf->children().size() != 1) return nullptr;
  EXPECT_EQ(xf->parents().front(), scene.world());
  return xf->children().front();
}

// A bilinear patch from (0, 0, 0) to (2, 0, 2) under plane (t 10 0 0) under grp (s 2).
const char* kPatch =
    "createNode transform -n \"grp\";\n\tsetAttr \".s\" -type \"double3\" 2 2 2 ;\n"
    "createNode transform -n \"plane\" -p \"grp\";\n\tsetAttr \".t\" -type \"double3\" 10 0 0 ;\n"
    "createNode nurbsSurface -n \"planeShape\" -p \"plane\";\n"
    "\tsetAttr \".cc\" -type \"nurbsSurface\" 1 1 0 0 no 2 0 1 2 0 1 4 0 0 0 0 0 2 2 0 0 2 0 2;\n"
    "createNode shadingEngine -n \"blueSG\";\n"
    "connectAttr \"planeShape.iog\" \"blueSG.dsm\" -na;\n";

}  // namespace

TEST(NurbsToPoly, MeshHoldsTheSurfaceInWorldSpace) {
  auto scene = read(kPatch);
  CommandRun r = run(*scene, std::string(kNurbsFlags) + "\"|grp|plane|planeShape\"");
  ASSERT_TRUE(r.ok) << (r.report.errors.empty() ? "" : r.report.errors.front());
  mse::Node* shape = resultMesh(*scene, r.result);
  ASSERT_TRUE(shape);
  auto m = mse::meshGeometry(*scene, *shape);
  // One span each way, three samples per span: a 4 x 4 grid, u outer, v inner; world
  // point = (patch point + (10, 0, 0)) * 2.
  ASSERT_EQ(m->points.size(), 16u);
  EXPECT_EQ(m->faceCount(), 9u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const mse::Float3& p = m->points[size_t(i * 4 + j)];
      EXPECT_NEAR(p.x, (2.0 * i / 3 + 10) * 2, 1e-5) << i << "," << j;
      EXPECT_NEAR(p.y, 0, 1e-5);
      EXPECT_NEAR(p.z, 2.0 * j / 3 * 2, 1e-5) << i << "," << j;
    }
  // The source surface stays where it was.
  EXPECT_NE(scene->findNode("planeShape"), nullptr);
}

TEST(NurbsToPoly, KeepsTheSurfaceShading) {
  auto scene = read(kPatch);
  CommandRun r = run(*scene, std::string(kNurbsFlags) + "\"|grp|plane|planeShape\"");
  ASSERT_TRUE(r.ok);
  mse::Node* shape = resultMesh(*scene, r.result);
  ASSERT_TRUE(shape);
  mse::Node* sg = scene->findNode("blueSG");
  size_t members = 0;
  for (const mse::Connection& c : scene->connections().connectionsOf(shape))
    members += c.src.node == shape && c.dst.node == sg;
  EXPECT_EQ(members, 1u);
}

TEST(NurbsToPoly, BadInputFailsWithTheNodesName) {
  struct Case {
    const char* name;
    std::string body;
    std::string target;
    const char* expect;
  } cases[] = {
      {"no such node", kPatch, "\"|grp|nothere\"", "nothere"},
      {"not a surface", kPatch + std::string("createNode transform -n \"empty\";\n"), "\"|empty\"", "empty"},
      {"surface without data", "createNode transform -n \"s\";\ncreateNode nurbsSurface -n \"sShape\" -p \"s\";\n",
       "\"|s|sShape\"", "sShape"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto scene = read(c.body);
    CommandRun r = run(*scene, std::string(kNurbsFlags) + c.target);
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.report.errors.empty());
    EXPECT_NE(r.report.errors.front().find(c.expect), std::string::npos) << r.report.errors.front();
  }
}

TEST(SubdToPoly, BaseMeshWithIdsInFileOrder) {
  // A square pyramid cage with ids that are not 0..n-1, under a transform at y = 5; the
  // last face names a vertex the cage lacks and is left out.
  auto scene = read(
      "createNode transform -n \"cage\";\n\tsetAttr \".t\" -type \"double3\" 0 5 0 ;\n"
      "createNode subdiv -n \"cageShape\" -p \"cage\";\n"
      "\tsetAttr \".cc\" -type \"subd\" 5 10 -1 0 -1 11 1 0 -1 12 1 0 1 13 -1 0 1 20 0 2 0\n"
      " 6 4 13 12 11 10 3 10 11 20 3 11 12 20 3 12 13 20 3 13 10 20 3 10 99 20 ;\n");
  CommandRun r = run(*scene, std::string(kSubdFlags) + "|cage|cageShape");
  ASSERT_TRUE(r.ok) << (r.report.errors.empty() ? "" : r.report.errors.front());
  mse::Node* shape = resultMesh(*scene, r.result);
  ASSERT_TRUE(shape);
  auto m = mse::meshGeometry(*scene, *shape);
  ASSERT_EQ(m->points.size(), 5u);
  EXPECT_NEAR(m->points[0].x, -1, 1e-6);
  EXPECT_NEAR(m->points[0].y, 5, 1e-6);
  EXPECT_NEAR(m->points[4].y, 7, 1e-6);
  ASSERT_EQ(m->faceCount(), 5u);
  EXPECT_EQ(std::vector<int32_t>(m->faceVerts.begin(), m->faceVerts.begin() + 4), (std::vector<int32_t>{3, 2, 1, 0}));
  EXPECT_EQ(std::vector<int32_t>(m->faceVerts.begin() + 4, m->faceVerts.begin() + 7), (std::vector<int32_t>{0, 1, 4}));
  bool warned = false;
  for (const auto& w : r.report.warnings) warned |= w.find("cageShape") != std::string::npos;
  EXPECT_TRUE(warned);
}

namespace {

class CorpusNurbs : public ::testing::TestWithParam<std::string> {};

// The DAG chain of a node through its first parents, root first.
std::vector<mse::Node*> chainOf(mse::Scene& scene, mse::Node* n) {
  std::vector<mse::Node*> chain;
  for (; n && n != scene.world() && chain.size() < 10000; n = n->parents().empty() ? nullptr : n->parents()[0])
    chain.insert(chain.begin(), n);
  return chain;
}

}  // namespace

TEST_P(CorpusNurbs, SurfacesConvertInsideTheBoxOfTheirCVs) {
  if (GetParam().empty()) GTEST_SKIP() << "corpus not found at " << SKV_CORPUS_DIR;
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto scene = mse::Scene::createForRead();
  mse::Report rep;
  ASSERT_TRUE(ma::readMayaAscii(*scene, (fs::path(SKV_CORPUS_DIR) / GetParam()).string(), rep));
  std::vector<mse::Node*> surfaces;
  for (mse::Node* n : scene->nodes())
    if (n->typeName() == "nurbsSurface") surfaces.push_back(n);
  size_t converted = 0;
  for (mse::Node* s : surfaces) {
    SCOPED_TRACE(s->name());
    mse::PlugPath cc, cr;
    cc.push(s->findAttr("cc"));
    cr.push(s->findAttr("cr"));
    if (scene->connections().sourceOf(mse::PlugRef{s, cr})) continue;  // built by history
    const mse::Value v = s->getValue(cc);
    const auto* d = std::get_if<mse::DataPtr>(&v);
    auto data = d ? mse::dataAs<mse::NurbsSurfaceData>(*d, mse::DataKind::NurbsSurface) : nullptr;
    if (!data) continue;
    const auto chain = chainOf(*scene, s);
    const mse::Mat4 world = mse::worldMatrix(chain);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (size_t k = 0; k + 3 < data->cvs.size(); k += 4) {
      double x = data->cvs[k], y = data->cvs[k + 1], z = data->cvs[k + 2];
      world.transformPoint(x, y, z);
      const double p[3] = {x, y, z};
      for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], p[c]), hi[c] = std::max(hi[c], p[c]);
    }
    std::string path;
    for (mse::Node* n : chain) path += "|" + n->name();
    CommandRun r = run(*scene, std::string(kNurbsFlags) + "\"" + path + "\"");
    ASSERT_TRUE(r.ok) << (r.report.errors.empty() ? "" : r.report.errors.front());
    mse::Node* shape = resultMesh(*scene, r.result);
    ASSERT_TRUE(shape);
    auto m = mse::meshGeometry(*scene, *shape);
    EXPECT_GT(m->faceCount(), 0u);
    const double tol = 1e-3 * std::max({1.0, hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    for (const mse::Float3& p : m->points) {
      const double q[3] = {p.x, p.y, p.z};
      for (int c = 0; c < 3; ++c) {
        ASSERT_GE(q[c], lo[c] - tol);
        ASSERT_LE(q[c], hi[c] + tol);
      }
    }
    ++converted;
  }
  if (converted) std::printf("%s: %zu NURBS surfaces converted\n", GetParam().c_str(), converted);
}

INSTANTIATE_TEST_SUITE_P(Scenes, CorpusNurbs, ::testing::ValuesIn(skvtest::corpusFileNames(SKV_CORPUS_DIR, {".ma"})),
                         skvtest::CorpusParamName());
