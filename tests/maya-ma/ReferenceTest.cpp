// File references: loading under namespaces, edits, finding moved files, what a save keeps,
// and bad references. Fixtures in fixtures/references/ lay out a small project.
#include "SceneCompare.h"

#include "ma/MaReader.h"
#include "ma/MaWriter.h"
#include "mb/MbSceneReader.h"
#include "mb/MbSceneWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <gtest/gtest.h>
#include <maya/MFileIO.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kDir = fs::path(SKV_MA_FIXTURES) / "references";

struct Loaded {
  std::unique_ptr<mse::Scene> scene;
  mse::Report report;
  bool ok = false;
  mse::Node* node(const std::string& path) const { return scene->findNode(path); }
  // Warnings that mention text.
  size_t warningsAbout(const std::string& text) const {
    size_t n = 0;
    for (const auto& w : report.warnings) n += w.find(text) != std::string::npos;
    return n;
  }
};

Loaded load(const fs::path& file) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  Loaded l;
  l.scene = mse::Scene::createForRead();
  l.ok = ma::readMayaAscii(*l.scene, file.string(), l.report);
  return l;
}

Loaded loadText(const std::string& text, const fs::path& as) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  Loaded l;
  l.scene = mse::Scene::createForRead();
  l.ok = ma::readMayaAsciiText(*l.scene, text, as.string(), l.report);
  return l;
}

double component(const mse::Node* n, const char* attr, int i) {
  mse::PlugPath p;
  p.push(n->findAttr(attr));
  const mse::Value v = n->getValue(p);
  const auto* t = std::get_if<mse::Tuple>(&v);
  return t ? t->v[i] : NAN;
}

bool fedBy(const mse::Scene& s, const mse::Node* src, const mse::Node* dst, const char* dstAttr) {
  const mse::AttrDef* a = dst->findAttr(dstAttr);
  mse::PlugPath p;
  if (a->parent) p.push(a->parent);
  p.push(a);
  const mse::PlugRef* from = s.connections().sourceOf({const_cast<mse::Node*>(dst), p});
  return from && from->node == src;
}

fs::path scratch() {
  fs::path d = fs::temp_directory_path() / ("skv-ref-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d;
}

TEST(References, LoadUnderTheirNamespaceWithEditsApplied) {
  Loaded l = load(kDir / "scenes/shot.ma");
  ASSERT_TRUE(l.ok) << (l.report.errors.empty() ? "" : l.report.errors[0]);
  // The parent edit put the referenced cube under the scene's anchor.
  mse::Node* cube = l.node("|anchor|room:pCube1");
  ASSERT_NE(cube, nullptr);
  EXPECT_TRUE(cube->has(mse::kNodeReferenced));
  ASSERT_NE(l.node("|anchor|room:pCube1|room:pCubeShape1"), nullptr);
  EXPECT_EQ(l.node("|room:pCube1"), nullptr);
  // The file works in metres: the edit's 0.05 is 5 cm.
  EXPECT_NEAR(component(cube, "translate", 1), 5.0, 1e-9);
  // The scene's own node that sat under the fosterParent went to its place.
  mse::Node* hat = l.node("|anchor|room:pCube1|hat");
  ASSERT_NE(hat, nullptr);
  EXPECT_FALSE(hat->has(mse::kNodeReferenced));
  EXPECT_NEAR(component(hat, "translate", 1), 1.0, 1e-9);
  // Connections of the referenced file and of the referencing one to referenced nodes.
  EXPECT_TRUE(fedBy(*l.scene, cube, l.node("room:pin"), "translateX"));
  EXPECT_TRUE(fedBy(*l.scene, cube, l.node("probe"), "translateY"));
  ASSERT_EQ(l.scene->references.size(), 1u);
  const auto& ref = l.scene->references[0];
  EXPECT_TRUE(ref.loaded);
  EXPECT_EQ(ref.referenceNode, "roomRN");
  EXPECT_EQ(ref.nodes.size(), 4u);
  EXPECT_EQ(fs::path(ref.resolvedPath).lexically_relative(kDir), fs::path("asset/cube.ma"));
  EXPECT_EQ(l.warningsAbout("reference"), 0u);
}

TEST(References, SaveWritesTheReferenceLinesNotTheReferencedNodes) {
  const fs::path shot = kDir / "scenes/shot.ma";
  Loaded first = load(shot);
  ASSERT_TRUE(first.ok);
  const std::string text = ma::sceneToMayaAscii(*first.scene, "shot.ma");
  EXPECT_NE(text.find("file -rdi 1 -ns \"room\" -rfn \"roomRN\" -op \"v=0;\" -typ \"mayaAscii\" "
                      "\"C:/Users/someone/Project//asset/cube.ma\";"), std::string::npos);
  EXPECT_NE(text.find("file -r -ns \"room\" -dr 1 -rfn \"roomRN\""), std::string::npos);
  EXPECT_EQ(text.find("-n \"room:"), std::string::npos) << "a referenced node was written";
  EXPECT_NE(text.find("createNode transform -n \"hat\" -p \"roomRNfosterParent1\";"), std::string::npos);
  EXPECT_NE(text.find("connectAttr \"room:pCube1.t.ty\" \"probe.t.ty\";"), std::string::npos);
  // Working units and a version that agrees with the header.
  EXPECT_NE(text.find("currentUnit -l meter -a degree"), std::string::npos);
  EXPECT_NE(text.find("\tsetAttr \".t\" -type \"double3\" 0 0 1;"), std::string::npos);
  const std::string v = mse::mayaVersionString();
  EXPECT_NE(text.find("//Maya ASCII " + v + " scene"), std::string::npos);
  EXPECT_NE(text.find("requires maya \"" + v + "\";"), std::string::npos);
  EXPECT_NE(text.find("fileInfo \"product\" \"Maya " + v + "\";"), std::string::npos);
  EXPECT_NE(text.find("fileInfo \"version\" \"" + v + "\";"), std::string::npos);

  Loaded again = loadText(text, shot);
  ASSERT_TRUE(again.ok);
  for (const auto& d : skvtest::compareScenes(*first.scene, *again.scene)) ADD_FAILURE() << "ma: " << d;
  EXPECT_EQ(again.warningsAbout("reference edit"), 0u);

  std::string binary;
  mse::Report wr;
  ASSERT_TRUE(mse::mb::writeMayaBinary(*first.scene, mse::apiVersion(), binary, wr));
  auto viaMb = mse::Scene::createForRead();
  mse::Report rr;
  ASSERT_TRUE(mse::mb::readMayaBinary(*viaMb, binary, shot.string(), rr));
  EXPECT_EQ(viaMb->referenceLines.references, first.scene->referenceLines.references);
  EXPECT_EQ(viaMb->referenceLines.depthInfo, first.scene->referenceLines.depthInfo);
  ASSERT_EQ(viaMb->references.size(), 1u);
  EXPECT_TRUE(viaMb->references[0].loaded);
  // The edits came through the binary file too.
  EXPECT_NE(viaMb->findNode("|anchor|room:pCube1|hat"), nullptr);
  for (const auto& d : skvtest::compareScenes(*first.scene, *viaMb)) ADD_FAILURE() << "mb: " << d;
}

TEST(References, NestedReferencesLoadUnderNestedNamespaces) {
  Loaded l = load(kDir / "scenes/nested.ma");
  ASSERT_TRUE(l.ok);
  mse::Node* cube = l.node("|outer:inner:pCube1");
  ASSERT_NE(cube, nullptr);
  ASSERT_NE(l.node("|outer:inner:pCube1|outer:inner:pCubeShape1"), nullptr);
  EXPECT_NE(l.node("|outer:rig"), nullptr);
  // The middle file's edit and the top file's edit of the nested reference.
  EXPECT_NEAR(component(cube, "translate", 2), 3.0, 1e-9);
  EXPECT_NEAR(component(cube, "scale", 0), 2.0, 1e-9);
  bool nested = false;
  for (const auto& r : l.scene->references)
    if (r.referenceNode == "outer:innerRN") nested = r.loaded && r.depth == 2 && r.nodes.size() == 4;
  EXPECT_TRUE(nested);
}

TEST(References, TheTopFileDecidesWhetherANestedReferenceLoads) {
  Loaded l = loadText("//Maya ASCII 2016 scene\n"
                      "file -rdi 1 -ns \"outer\" -rfn \"outerRN\" \"E:/Users/artist/Project//nest/outer.ma\";\n"
                      "file -rdi 2 -ns \"inner\" -dr 1 -rfn \"outer:innerRN\" \"C:/old/Project//asset/cube.ma\";\n"
                      "file -r -ns \"outer\" -dr 1 -rfn \"outerRN\" \"E:/Users/artist/Project//nest/outer.ma\";\n",
                      kDir / "scenes/unloaded_inner.ma");
  ASSERT_TRUE(l.ok);
  EXPECT_NE(l.node("|outer:rig"), nullptr);
  EXPECT_EQ(l.node("|outer:inner:pCube1"), nullptr);
}

TEST(References, DeferredReferenceStaysUnloadedAndIsKept) {
  Loaded l = load(kDir / "scenes/deferred.ma");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.node("room:pCube1"), nullptr);
  ASSERT_EQ(l.scene->references.size(), 1u);
  EXPECT_TRUE(l.scene->references[0].deferred);
  EXPECT_FALSE(l.scene->references[0].loaded);
  EXPECT_EQ(l.warningsAbout("reference"), 0u);
  const std::string text = ma::sceneToMayaAscii(*l.scene, "deferred.ma");
  EXPECT_NE(text.find("file -rdi 1 -ns \"room\" -dr 1 -rfn \"roomRN\""), std::string::npos);
  EXPECT_NE(text.find("\"|room:pCube1\" \"translate\""), std::string::npos) << "the edits are kept";
}

TEST(References, MissingReferenceKeepsItsFosterParentAndChildren) {
  Loaded l = load(kDir / "scenes/missing.ma");
  ASSERT_TRUE(l.ok);
  mse::Node* shape = l.node("|goneRNfosterParent1|gone:extraShape");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->typeName(), "mesh");
  EXPECT_TRUE(l.node("goneRNfosterParent1")->type()->isDag());
  EXPECT_EQ(l.warningsAbout("\"C:/nowhere/vanished.ma\""), 1u);
  EXPECT_EQ(l.warningsAbout("reference edit"), 0u) << "edits of an unloaded reference wait for it";
}

TEST(References, OfAProxySetTheActiveProxyLoads) {
  Loaded l = load(kDir / "scenes/proxy.ma");
  ASSERT_TRUE(l.ok);
  EXPECT_NE(l.node("|ball:pCube1|ball:pCubeShape1"), nullptr);
  EXPECT_EQ(l.node("ball:prop"), nullptr);
  ASSERT_EQ(l.scene->references.size(), 2u);
  EXPECT_TRUE(l.scene->references[0].loaded);
  EXPECT_FALSE(l.scene->references[1].loaded);
  EXPECT_EQ(l.warningsAbout("reference"), 0u);
}

TEST(References, CycleLoadsEachFileOnceAndIsReported) {
  Loaded l = load(kDir / "scenes/cycle_a.ma");
  ASSERT_TRUE(l.ok);
  EXPECT_NE(l.node("b:fromB"), nullptr);
  EXPECT_EQ(l.node("b:a:fromA"), nullptr);
  EXPECT_EQ(l.warningsAbout("cycle"), 1u);
}

TEST(References, FoundThroughTheSceneFolderLetterCaseVariablesAndBinaryFiles) {
  Loaded local = load(kDir / "scenes/local.ma");
  ASSERT_TRUE(local.ok);
  EXPECT_NE(local.node("|sib:prop|sib:propShape"), nullptr) << "in the scene's own folder";
  EXPECT_NE(local.node("|cased:pCube1|cased:pCubeShape1"), nullptr) << "ASSET/Cube.MA is asset/cube.ma";

  ::setenv("SKV_REF_TEST_ASSETS", (kDir / "asset").c_str(), 1);
  Loaded env = loadText("//Maya ASCII 2016 scene\n"
                        "file -r -ns \"v\" -rfn \"vRN\" \"$SKV_REF_TEST_ASSETS/cube.ma\";\n"
                        "file -r -ns \"w\" -rfn \"wRN\" \"%SKV_REF_TEST_ASSETS%/cube.ma\";\n"
                        "file -r -ns \"x\" -rfn \"xRN\" \"${SKV_REF_TEST_ASSETS}/cube.ma\";\n",
                        scratch() / "env.ma");
  ::unsetenv("SKV_REF_TEST_ASSETS");
  for (const char* shape : {"v:pCubeShape1", "w:pCubeShape1", "x:pCubeShape1"}) EXPECT_NE(env.node(shape), nullptr) << shape;

  // An .ma referencing an .mb.
  Loaded cube = load(kDir / "asset/cube.ma");
  std::string binary;
  mse::Report wr;
  ASSERT_TRUE(mse::mb::writeMayaBinary(*cube.scene, mse::apiVersion(), binary, wr));
  const fs::path dir = scratch();
  std::ofstream(dir / "cube.mb", std::ios::binary) << binary;
  Loaded mixed = loadText("//Maya ASCII 2016 scene\n"
                          "file -rdi 1 -ns \"bin\" -rfn \"binRN\" -typ \"mayaBinary\" \"X:/gone/cube.mb\";\n"
                          "file -r -ns \"bin\" -dr 1 -rfn \"binRN\" -typ \"mayaBinary\" \"X:/gone/cube.mb\";\n",
                          dir / "mixed.ma");
  EXPECT_NE(mixed.node("|bin:pCube1|bin:pCubeShape1"), nullptr);
  fs::remove_all(dir);
}

TEST(References, EditKindsApplyInOrderAndMissingTargetsAreSummedUp) {
  Loaded l = load(kDir / "scenes/edits.ma");
  ASSERT_TRUE(l.ok);
  mse::Node* cube = l.node("|e:pCube1");
  mse::Node* pin = l.node("e:pin");
  ASSERT_TRUE(cube && pin);
  const mse::AttrDef* weight = cube->findAttr("weight");
  ASSERT_NE(weight, nullptr) << "addAttr edit";
  mse::PlugPath w;
  w.push(weight);
  double value = 0;
  EXPECT_TRUE(mse::valueAsDouble(cube->getValue(w), value));
  EXPECT_EQ(value, 0.5);
  EXPECT_EQ(cube->findAttr("tag"), nullptr) << "deleteAttr edit";
  EXPECT_FALSE(fedBy(*l.scene, cube, pin, "translateX")) << "disconnectAttr edit";
  EXPECT_TRUE(fedBy(*l.scene, cube, pin, "translateZ")) << "connectAttr edit";
  EXPECT_TRUE(fedBy(*l.scene, pin, l.node("host"), "translateY"));
  EXPECT_EQ(l.warningsAbout("|e:ghost"), 1u);
  // The edits' connections are the reference's: a save leaves them out.
  const std::string text = ma::sceneToMayaAscii(*l.scene, "edits.ma");
  EXPECT_EQ(text.find("connectAttr \"e:pin.ty\""), std::string::npos);
  // A connection made later in place of one the reference made is the scene's own.
  const mse::AttrDef* tz = pin->findAttr("translateZ");
  mse::PlugPath p;
  p.push(tz->parent);
  p.push(tz);
  std::string why;
  ASSERT_TRUE(l.scene->connect({l.node("host"), p}, {pin, p}, true, &why)) << why;
  const std::string after = ma::sceneToMayaAscii(*l.scene, "edits.ma");
  EXPECT_NE(after.find("connectAttr \"host.t.tz\" \"e:pin.t.tz\";"), std::string::npos);
}

TEST(References, BadReferencesGiveOneMessageEachAndTheSceneStillReads) {
  Loaded l = load(kDir / "scenes/badrefs.ma");
  ASSERT_TRUE(l.ok) << (l.report.errors.empty() ? "" : l.report.errors[0]);
  EXPECT_NE(l.node("survivor"), nullptr);
  for (const char* path : {"cube.fbx", "\"/tmp\"", "/dev/null", "truncated.ma", "notmaya.ma"}) {
    EXPECT_EQ(l.warningsAbout(path), 1u) << path;
    size_t n = 0;
    for (const auto& w : l.report.warnings) n += w.find(path) != std::string::npos && w.find("not loaded") != std::string::npos;
    EXPECT_EQ(n, 1u) << path;
  }
  EXPECT_EQ(l.warningsAbout("directory"), 1u);
  EXPECT_EQ(l.warningsAbout("device"), 1u);
  EXPECT_EQ(l.warningsAbout("oddRN are malformed"), 1u);
  EXPECT_EQ(l.scene->references.size(), 7u);
  // A namespace with odd characters still loads and saves back as written; separators of
  // paths and plugs in it become underscores.
  EXPECT_NE(l.node("odd name\"ns:pCube1"), nullptr);
  EXPECT_NE(l.node("|a_b_c_0_:pCube1|a_b_c_0_:pCubeShape1"), nullptr);
  const std::string text = ma::sceneToMayaAscii(*l.scene, "badrefs.ma");
  EXPECT_NE(text.find("-ns \"odd name\\\"ns\""), std::string::npos);
}

TEST(References, TenThousandReferencesToOneFile) {
  std::string text = "//Maya ASCII 2016 scene\n";
  const std::string path = (kDir / "asset/cube.ma").string();
  for (int i = 0; i < 10000; ++i)
    text += "file -r -ns \"c" + std::to_string(i) + "\" -rfn \"c" + std::to_string(i) + "RN\" \"" + path + "\";\n";
  Loaded l = loadText(text, scratch() / "many.ma");
  ASSERT_TRUE(l.ok);
  size_t loaded = 0;
  for (const auto& r : l.scene->references) loaded += r.loaded;
  EXPECT_EQ(loaded, 10000u);
  EXPECT_NE(l.node("|c9999:pCube1|c9999:pCubeShape1"), nullptr);
}

TEST(References, DepthIsBounded) {
  const int before = mse::referenceLimits().maxDepth;
  mse::referenceLimits().maxDepth = 1;
  Loaded l = load(kDir / "scenes/nested.ma");
  mse::referenceLimits().maxDepth = before;
  ASSERT_TRUE(l.ok);
  EXPECT_NE(l.node("|outer:rig"), nullptr);
  EXPECT_EQ(l.node("|outer:inner:pCube1"), nullptr);
  EXPECT_EQ(l.warningsAbout("nested deeper"), 1u);
}

TEST(References, OpenLoadsWhatTheReferenceModeAsks) {
  mse::setLogEcho(false);
  struct Case {
    const char* scene;
    MFileIO::ReferenceMode mode;
    bool cubeLoaded;
  };
  const Case cases[] = {
      {"scenes/shot.ma", MFileIO::kLoadDefaultReferences, true},
      {"scenes/shot.ma", MFileIO::kLoadNoReferences, false},
      {"scenes/deferred.ma", MFileIO::kLoadDefaultReferences, false},
      {"scenes/deferred.ma", MFileIO::kLoadAllReferences, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " mode " + std::to_string(int(c.mode)));
    ASSERT_TRUE(MFileIO::open((kDir / c.scene).c_str(), nullptr, true, c.mode, false));
    EXPECT_EQ(mse::currentScene().findNode("room:pCubeShape1") != nullptr, c.cubeLoaded);
  }
  EXPECT_EQ(mse::referenceLimits().loading, mse::ReferenceLoading::Default);
}

}  // namespace
