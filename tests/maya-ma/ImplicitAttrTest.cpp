// Connections to attributes no schema declares: kept, nested paths included, and written
// back as plain connections (never as addAttr, which would change the node on a re-read).
#include "ma/MaReader.h"
#include "ma/MaWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<mse::Scene> readText(const std::string& text, mse::Report& r) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  auto s = mse::Scene::createForRead();
  EXPECT_TRUE(ma::readMayaAsciiText(*s, text, "t.ma", r)) << (r.errors.empty() ? "" : r.errors[0]);
  return s;
}

bool hasConnection(const mse::Scene& s, const std::string& src, const std::string& dst) {
  for (const auto& c : s.connections().all())
    if (c.src.node->name() + "." + c.src.path.text() == src && c.dst.node->name() + "." + c.dst.path.text() == dst)
      return true;
  return false;
}

constexpr const char* kHead =
    "//Maya ASCII 2016 scene\n"
    "createNode transform -n \"a\";\n"
    "createNode pointConstraint -n \"pc\" -p \"a\";\n"
    "createNode fancyPluginNode -n \"plug1\";\n";

TEST(ImplicitAttr, UndeclaredPlugsKeepTheirConnectionsThroughASave) {
  struct Case { const char* src; const char* dst; } cases[] = {
      {"a.t", "pc.tg[0].tt"},                // compound element child on a known type
      {"a.rp", "pc.tg[1].trp"},              // a second element and child of the same compound
      {"a.msg", "plug1.tgi[0].ni[3].dn"},    // three levels on an unknown type
      {"plug1.out", "a.v"},                  // top-level output of a plug-in node
      {"plug1.ma[2]", "pc.w0"},              // indexed source, plain destination
  };
  std::string text = kHead;
  for (const Case& c : cases) text += "connectAttr \"" + std::string(c.src) + "\" \"" + c.dst + "\";\n";
  mse::Report r;
  auto first = readText(text, r);
  for (const Case& c : cases) EXPECT_TRUE(hasConnection(*first, c.src, c.dst)) << c.src << " -> " << c.dst;
  std::string saved = ma::sceneToMayaAscii(*first, "out.ma");
  EXPECT_EQ(saved.find("addAttr"), std::string::npos) << "implicit attributes must not become dynamic ones";
  mse::Report r2;
  auto second = readText(saved, r2);
  for (const Case& c : cases) EXPECT_TRUE(hasConnection(*second, c.src, c.dst)) << c.src << " -> " << c.dst;
  EXPECT_EQ(first->connections().size(), second->connections().size());
}

TEST(ImplicitAttr, DeclaredAttributesNeverGrowChildren) {
  // t is the transform's own triple and notes is added with a type: neither gains "bogus".
  mse::Report r;
  auto s = readText(std::string(kHead) +
                        "select -ne a;\naddAttr -ci true -sn \"notes\" -ln \"notes\" -dt \"string\";\n"
                        "connectAttr \"plug1.o\" \"a.t.bogus\";\nconnectAttr \"plug1.o\" \"a.notes.bogus\";\n"
                        "connectAttr \"plug1.o\" \"a.tx[0]\";\n",
                    r);
  EXPECT_FALSE(hasConnection(*s, "plug1.o", "a.t.bogus"));
  EXPECT_FALSE(hasConnection(*s, "plug1.o", "a.notes.bogus"));
  EXPECT_FALSE(hasConnection(*s, "plug1.o", "a.tx[0]"));
  mse::Node* a = s->findNode("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->findAttr("t")->children.size(), 3u);
  EXPECT_TRUE(a->findAttr("notes")->children.empty());
  EXPECT_FALSE(r.warnings.empty());
}

}  // namespace

namespace {

// Default nodes files connect to without creating them, recent versions' included.
TEST(DefaultNodes, ConnectionsToEveryDefaultSetAreKept) {
  const char* targets[] = {":defaultLastHiddenSet.gn", ":defaultHideFaceDataSet.gn", ":defaultObjectSet.gn",
                           ":defaultLightSet.gn", ":initialShadingGroup.gn"};
  std::string text = "//Maya ASCII 2026 scene\ncreateNode groupId -n \"g\";\n";
  for (const char* t : targets) text += "connectAttr \"g.msg\" \"" + std::string(t) + "\" -na;\n";
  mse::Report r;
  auto s = readText(text, r);
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  size_t fromG = 0;
  for (const auto& c : s->connections().all()) fromG += c.src.node == s->findNode("g");
  EXPECT_EQ(fromG, std::size(targets));
}

}  // namespace
