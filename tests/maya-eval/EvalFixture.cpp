#include "EvalFixture.h"

#include "engine/Evaluate.h"
#include "engine/Node.h"
#include "engine/Report.h"
#include "engine/Schemas.h"
#include "ma/MaReader.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace evaltest {

std::unique_ptr<mse::Scene> readScene(const std::string& body) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  const std::string text = "//Maya ASCII 2016 scene\nrequires maya \"2016\";\ncurrentUnit -l centimeter -a degree -t film;\n" + body;
  EXPECT_TRUE(ma::readMayaAsciiText(*scene, text, "fixture.ma", r)) << (r.errors.empty() ? "" : r.errors.front());
  return scene;
}

std::shared_ptr<const mse::MeshData> mesh(mse::Scene& scene, const std::string& shape) {
  mse::Node* n = scene.findNode(shape);
  EXPECT_NE(n, nullptr) << shape;
  if (!n) return std::make_shared<mse::MeshData>();
  return mse::meshGeometry(scene, *n);
}

std::vector<int32_t> face(const mse::MeshData& m, size_t f) {
  return {m.faceVerts.begin() + m.faceStart(f), m.faceVerts.begin() + m.faceStart(f) + m.faceSize(f)};
}

std::vector<std::vector<int32_t>> faces(const mse::MeshData& m) {
  std::vector<std::vector<int32_t>> out;
  for (size_t f = 0; f < m.faceCount(); ++f) out.push_back(face(m, f));
  return out;
}

std::string meshBlock(const std::string& name, const std::string& parent, const Points& points,
                      const Faces& faceList, bool intermediate) {
  std::ostringstream o;
  o.precision(17);
  o << "createNode mesh -n \"" << name << "\"" << (parent.empty() ? "" : " -p \"" + parent + "\"") << ";\n";
  if (intermediate) o << "\tsetAttr \".io\" yes;\n";
  o << "\tsetAttr -s " << points.size() << " \".vt[0:" << points.size() - 1 << "]\"";
  for (const auto& p : points) o << " " << p[0] << " " << p[1] << " " << p[2];
  o << ";\n";
  std::map<std::pair<int32_t, int32_t>, int32_t> edgeOf;
  std::vector<std::pair<int32_t, int32_t>> edges;
  std::ostringstream fc;
  for (const auto& f : faceList) {
    fc << " f " << f.size();
    for (size_t k = 0; k < f.size(); ++k) {
      const int32_t a = f[k], b = f[(k + 1) % f.size()];
      auto it = edgeOf.find({b, a});
      if (it != edgeOf.end()) {
        fc << " " << -1 - it->second;
        continue;
      }
      auto [e, added] = edgeOf.emplace(std::make_pair(a, b), int32_t(edges.size()));
      if (added) edges.emplace_back(a, b);
      fc << " " << e->second;
    }
  }
  o << "\tsetAttr -s " << edges.size() << " \".ed[0:" << edges.size() - 1 << "]\"";
  for (const auto& [a, b] : edges) o << " " << a << " " << b << " 0";
  o << ";\n";
  o << "\tsetAttr -s " << faceList.size() << " \".fc[0:" << faceList.size() - 1 << "]\" -type \"polyFaces\"" << fc.str()
    << ";\n";
  return o.str();
}

void expectPoints(const mse::MeshData& m, const Points& want, double tol) {
  ASSERT_EQ(m.points.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(m.points[i].x, want[i][0], tol) << "point " << i;
    EXPECT_NEAR(m.points[i].y, want[i][1], tol) << "point " << i;
    EXPECT_NEAR(m.points[i].z, want[i][2], tol) << "point " << i;
  }
}

size_t warningsWith(const mse::Scene& scene, const std::string& text) {
  size_t n = 0;
  for (const auto& w : scene.report.warnings) n += w.find(text) != std::string::npos;
  return n;
}

namespace {
bool boolAttr(mse::Node& n, const char* name, bool def) {
  const mse::AttrDef* a = n.findAttr(name);
  if (!a) return def;
  mse::PlugPath p;
  p.push(a);
  mse::Value v = n.getValue(p);
  if (const bool* b = std::get_if<bool>(&v)) return *b;
  int64_t i;
  return mse::valueAsInt(v, i) ? i != 0 : def;
}
bool visibleUp(mse::Node* n, mse::Node* world, int depth = 0) {
  if (!n || n == world || depth > 1000) return true;
  if (!boolAttr(*n, "v", true) || boolAttr(*n, "io", false)) return false;
  if (n->parents().empty()) return true;
  return visibleUp(n->parents()[0], world, depth + 1);
}
}  // namespace

std::vector<mse::Node*> acceptedMeshes(mse::Scene& scene) {
  std::vector<mse::Node*> out;
  for (mse::Node* n : scene.nodes())
    if (n->typeName() == "mesh" && visibleUp(n, scene.world())) out.push_back(n);
  return out;
}

}  // namespace evaltest
