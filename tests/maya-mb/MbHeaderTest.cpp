#include "CorpusFiles.h"
#include "mb/IffTag.h"
#include "mb/MbHeader.h"

#include <gtest/gtest.h>

using namespace mse::mb;

namespace {

bool readAllHeads(const IffTree& tree, MbHeader& h, std::string& err) {
  for (const IffChunk* c = tree.first(tree.root()); c; c = tree.next(*c))
    if (c->group && c->type == tag("HEAD") && !readHeaderForm(tree, *c, h, err)) return false;
  return true;
}

}  // namespace

TEST(MbHeader, WrittenHeaderReadsBack) {
  MbHeader h;
  h.version = "2016";
  h.changed = "Thu, Dec 24, 2026 01:00:00 AM";
  h.linearUnit = "m";
  h.angularUnit = "rad";
  h.timeUnit = "ntsc";
  h.fileInfo = {{"application", "maya"}, {"product", "Maya 2016"}, {"empty", ""}};
  h.plugins = {{"stereoCamera", "10.0", "", {}},
               {"mtoa", "1.2", " -nodeType \"aiStandardSurface\"", {{"aiStandardSurface", 0x00115D51}}}};
  for (IffWidth w : {IffWidth::Four, IffWidth::Eight}) {
    IffWriter out(w);
    out.beginForm(tag("Maya"));
    writeHeaderForm(out, h);
    writeTrailerForm(out, 7, h.plugins);
    out.endGroup();
    IffTree tree;
    std::string err;
    ASSERT_TRUE(parseIff(out.data(), tree, err)) << err;
    MbHeader back;
    ASSERT_TRUE(readAllHeads(tree, back, err)) << err;
    EXPECT_EQ(back.version, h.version);
    EXPECT_EQ(back.changed, h.changed);
    EXPECT_EQ(back.linearUnit, "m");
    EXPECT_EQ(back.angularUnit, "rad");
    EXPECT_EQ(back.timeUnit, "ntsc");
    EXPECT_EQ(back.fileInfo, h.fileInfo);
    EXPECT_EQ(back.objectCount, "7");
    ASSERT_EQ(back.plugins.size(), 2u);
    EXPECT_EQ(back.plugins[1].flags, h.plugins[1].flags);
    ASSERT_EQ(back.plugins[1].types.size(), 1u);  // the trailing repeat merges, not duplicates
    EXPECT_EQ(back.plugins[1].types[0].name, "aiStandardSurface");
    EXPECT_EQ(back.plugins[1].types[0].id, 0x00115D51u);
  }
}

TEST(MbHeader, UnitSpellings) {
  const std::pair<const char*, const char*> linear[] = {{"cm", "centimeter"}, {"m", "meter"}, {"ft", "foot"},
                                                         {"in", "inch"}, {"mm", "millimeter"}};
  for (auto [s, l] : linear) {
    EXPECT_EQ(linearUnitLongName(s), l);
    EXPECT_EQ(linearUnitShortName(l), s);
  }
  EXPECT_EQ(angularUnitLongName("deg"), "degree");
  EXPECT_EQ(angularUnitShortName("radian"), "rad");
}

TEST(MbHeader, MalformedChunksFailWithTheirOffset) {
  for (std::string payload : {std::string("key-without-terminator"), std::string("mtoa\0001.0\0flags\0type\0\x01", 22)}) {
    IffWriter out(IffWidth::Eight);
    out.beginForm(tag("Maya"));
    out.beginForm(tag("HEAD"));
    out.chunk(payload.rfind("mtoa", 0) == 0 ? tag("PLUG") : tag("FINF"), payload);
    out.endGroup();
    out.endGroup();
    IffTree tree;
    std::string err;
    ASSERT_TRUE(parseIff(out.data(), tree, err));
    MbHeader h;
    EXPECT_FALSE(readAllHeads(tree, h, err));
    EXPECT_NE(err.find("at offset"), std::string::npos) << err;
  }
}

TEST(MbHeader, CorpusHeadersCarryVersionUnitsAndFileInfo) {
  auto files = mbtest::corpusFiles(".mb");
  if (files.empty()) GTEST_SKIP() << "corpus not found at " << mbtest::corpusDir();
  for (const auto& f : files) {
    SCOPED_TRACE(f.filename().string());
    std::string data = mbtest::readFile(f);
    IffTree tree;
    std::string err;
    ASSERT_TRUE(parseIff(data, tree, err)) << err;
    MbHeader h;
    ASSERT_TRUE(readAllHeads(tree, h, err)) << err;
    EXPECT_FALSE(h.version.empty());
    // Short unit names every one ("cm", and "m" in the two files saved in meters).
    EXPECT_NE(linearUnitLongName(h.linearUnit), h.linearUnit);
    EXPECT_EQ(h.angularUnit, "deg");
    EXPECT_FALSE(h.objectCount.empty());
    bool product = false;
    for (auto& [k, v] : h.fileInfo) product = product || (k == "product" && v.rfind("Maya ", 0) == 0);
    EXPECT_TRUE(product);
    EXPECT_TRUE(h.unknown.empty());
  }
}
