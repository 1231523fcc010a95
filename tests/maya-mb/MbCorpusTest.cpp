// Every corpus .mb opens, and the scenes the corpus holds in both forms agree.
#include "CorpusFiles.h"
#include "MbSceneDiff.h"

#include "engine/MeshData.h"
#include "engine/PolyFaces.h"
#include "engine/Report.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::string dagPath(const mse::Node* n, const mse::Node* world) {
  std::string s;
  for (const mse::Node* p = n; p && p != world; p = p->parents().empty() ? nullptr : p->parents()[0])
    s = "|" + p->name() + s;
  return s;
}

struct Summary {
  std::set<std::string> nodes;        // "type name" (DAG nodes by path)
  std::set<std::string> names;
  std::set<std::string> connections;  // "node.plug -> node.plug"
};

Summary summarize(const mse::Scene& s) {
  Summary out;
  for (const mse::Node* n : s.nodes()) {
    if (n == s.world()) continue;
    out.nodes.insert(n->typeName() + " " + (n->type()->isDag() ? dagPath(n, s.world()) : n->name()));
    out.names.insert(n->type()->isDag() ? dagPath(n, s.world()) : n->name());
  }
  for (const auto& c : s.connections().all())
    out.connections.insert(c.src.node->name() + "." + c.src.path.text() + " -> " + c.dst.node->name() + "." +
                           c.dst.path.text());
  return out;
}

}  // namespace

TEST(MbCorpus, EveryBinaryFileOpens) {
  auto files = mbtest::corpusFiles(".mb");
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << mbtest::corpusDir();
  mse::setLogEcho(false);
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    std::string errors;
    auto scene = mbtest::loadFile(f.string(), errors);
    ASSERT_TRUE(scene) << errors;
    EXPECT_GT(scene->nodeCount(), 10u);
    EXPECT_FALSE(scene->fileVersion.empty());
    EXPECT_GT(scene->connections().size(), 0u);
    // The trailing header's node count is the number of CREA forms.
    size_t created = 0;
    for (const mse::Node* n : scene->nodes()) created += n != scene->world() && !n->has(mse::kNodeDefault);
    EXPECT_GT(created, 0u);
  }
}

// Pairs of the same scene: the .mb holds every node and connection of the .ma (the
// binary saves are the same or a later state of the scene), and meshes present with
// geometry in both have the same points and faces.
TEST(MbCorpus, BinaryAndAsciiFormsOfOneSceneAgree) {
  // bake_connected_anim's two files are different states of the scene: the same node
  // names, with other curve types; the others agree on types too.
  const std::pair<const char*, bool> pairs[] = {
      {"bake_connected_anim", false}, {"load_replace_anim", true}, {"grunkald_latest", true}};
  if (mbtest::corpusFiles(".mb").empty()) GTEST_SKIP() << "corpus not found at " << mbtest::corpusDir();
  mse::setLogEcho(false);
  for (auto [base, sameTypes] : pairs) {
    SCOPED_TRACE(base);
    std::string e1, e2;
    auto mb = mbtest::loadFile((mbtest::corpusDir() / (std::string(base) + ".mb")).string(), e1);
    auto ma = mbtest::loadFile((mbtest::corpusDir() / (std::string(base) + ".ma")).string(), e2);
    ASSERT_TRUE(mb) << e1;
    ASSERT_TRUE(ma) << e2;
    Summary sb = summarize(*mb), sa = summarize(*ma);
    std::vector<std::string> missing;
    for (const auto& n : sameTypes ? sa.nodes : sa.names)
      if (!(sameTypes ? sb.nodes : sb.names).count(n)) missing.push_back(n);
    EXPECT_TRUE(missing.empty()) << missing.size() << " nodes of the .ma missing, first " << missing.front();
    std::vector<std::string> lost;
    for (const auto& c : sa.connections)
      if (!sb.connections.count(c)) lost.push_back(c);
    EXPECT_TRUE(lost.empty()) << lost.size() << " connections missing, first " << lost.front();
    size_t compared = 0;
    for (const mse::Node* n : ma->nodes()) {
      if (n->typeName() != "mesh") continue;
      mse::Node* other = mb->findNode(dagPath(n, ma->world()));
      if (!other) continue;
      const mse::AttrDef* vt = n->findAttr("vt");
      mse::PlugPath p;
      p.push(vt);
      const mse::DenseArray* da = n->denseArray(p);
      const mse::DenseArray* db = other->denseArray(p);
      if (!da || !db || da->size() == 0) continue;
      ++compared;
      ASSERT_EQ(da->size(), db->size()) << n->name();
      for (size_t i = 0; i < da->size(); ++i)
        for (int c = 0; c < 3; ++c) ASSERT_FLOAT_EQ(float(da->get(i, c)), float(db->get(i, c))) << n->name() << " " << i;
      mse::PlugPath fc;
      fc.push(n->findAttr("fc"));
      EXPECT_TRUE(mse::valuesEqual(n->getValue(fc), other->getValue(fc))) << n->name() << " faces differ";
    }
    if (std::string(base) == "grunkald_latest") EXPECT_GT(compared, 5u);
    // Skin weights: Maya writes them as one chunk of (index, weight) lists per run.
    size_t weights = 0;
    for (const mse::Node* n : ma->nodes()) {
      if (n->typeName() != "skinCluster") continue;
      const mse::Node* other = mb->findNode(n->name());
      ASSERT_NE(other, nullptr) << n->name();
      const mse::AttrDef* wl = n->findAttr("wl");
      mse::PlugPath top;
      top.push(wl);
      for (int32_t e : n->existingIndices(top)) {
        mse::PlugPath w;
        w.push(wl, e);
        w.push(wl->findChild("w"));
        const mse::DenseArray* da = n->denseArray(w);
        const mse::DenseArray* db = other->denseArray(w);
        ASSERT_EQ(da == nullptr, db == nullptr) << n->name() << ".wl[" << e << "]";
        if (!da) continue;
        ASSERT_EQ(da->size(), db->size()) << n->name() << ".wl[" << e << "]";
        for (size_t i = 0; i < da->size(); ++i) {
          ASSERT_EQ(da->exists(i), db->exists(i));
          if (da->exists(i)) EXPECT_DOUBLE_EQ(da->get(i, 0), db->get(i, 0));
          weights += da->exists(i);
        }
      }
    }
    if (std::string(base) == "grunkald_latest") EXPECT_GT(weights, 1000u);
  }
}
