// Broken files: the open fails or the statement is skipped, with the file and line named.
#include "ma/MaReader.h"
#include "ma/MaWriter.h"

#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kHead = "//Maya ASCII 2016 scene\ncreateNode transform -n \"t\";\ncreateNode mesh -n \"m\" -p \"t\";\n";

TEST(MaBadInput, FailsOrSkipsWithFileAndLine) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  struct Case {
    const char* what;
    std::string body;
    bool opens;
    const char* message;  // part of the first error (or warning when it opens)
  } cases[] = {
      {"truncated", "\tsetAttr \".vt[0:1]\" 1 2 3 4", false, "t.ma line 4: file ends inside a statement"},
      {"string never ends", "\tsetAttr \".note\" -type \"string\" \"abc;\n", false, "t.ma line 4: file ends inside a string"},
      {"wrong data count", "\tsetAttr \".vt[0:1]\" 1 2 3 4;\n", false, "t.ma line 4: setAttr .vt[0:1]: wrong data count"},
      {"index past any array", "\tsetAttr \".vt[0:2000000000]\" 1 2 3;\n", false, "t.ma line 4: setAttr .vt[0:2000000000]: index range"},
      {"polyFaces count", "\tsetAttr \".fc[0:1]\" -type \"polyFaces\" f 3 0 1 2;\n", false, "expected 2"},
      {"polyFaces huge count", "\tsetAttr \".fc[0]\" -type \"polyFaces\" f 999999999 1;\n", false, "exceeds the data"},
      {"unknown data type", "\tsetAttr \".tmp\" -type \"noSuchType\" 1 2;\n", true, "t.ma line 4"},
      {"string array count", "\tsetAttr \".x\" -type \"stringArray\" 400000000 \"a\";\n", true, "t.ma line 4"},
      {"invalid utf-8", "\tsetAttr \".note\" -type \"string\" \"\xff\xfe\x80\";\n", true, ""},
      {"not a command", "{ setAttr \".v\" 1; }\n", true, "t.ma line 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto scene = mse::Scene::createForRead();
    mse::Report r;
    std::string text = std::string(kHead) + c.body;
    bool ok = ma::readMayaAsciiText(*scene, text, "t.ma", r);
    EXPECT_EQ(ok, c.opens);
    const auto& msgs = c.opens ? r.warnings : r.errors;
    if (*c.message) {
      ASSERT_FALSE(msgs.empty());
      EXPECT_NE(msgs[0].find(c.message), std::string::npos) << msgs[0];
    }
  }
}

TEST(MaBadInput, NotAMayaFile) {
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  EXPECT_FALSE(ma::readMayaAsciiText(*scene, "hello world;", "x.ma", r));
  ASSERT_FALSE(r.errors.empty());
  EXPECT_NE(r.errors[0].find("x.ma line 1"), std::string::npos);
}

}  // namespace

// A value the engine keeps as text is written back verbatim, so text that would not read
// back as the same statement (a quote left open once a "//" inside it hid the rest of the
// line from the statement scanner) is left out instead of breaking the saved file.
TEST(MaBadInput, KeptTextAlwaysReadsBackFromTheSavedFile) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  const std::string text =
      "//Maya ASCII 2016 scene\ncreateNode transform -n \"t\";\n"
      "\tsetAttr \".tp\" -type/Project//scenes/a.ma\";\nsetAttr \".x\" 1;\n"
      "createNode transform -n \"u\";\n\tsetAttr \".odd\" -type \"string\" \"ok; {fine} // too\";\n";
  auto scene = mse::Scene::createForRead();
  mse::Report r;
  ASSERT_TRUE(ma::readMayaAsciiText(*scene, text, "k.ma", r));
  const std::string saved = ma::sceneToMayaAscii(*scene, "k.ma");
  auto again = mse::Scene::createForRead();
  mse::Report second;
  EXPECT_TRUE(ma::readMayaAsciiText(*again, saved, "saved.ma", second))
      << (second.errors.empty() ? saved : second.errors[0]);
  // Text whose quotes hold the special characters is kept as it was.
  const mse::Node* u = again->findNode("u");
  ASSERT_NE(u, nullptr);
  ASSERT_EQ(u->rawAttrs().size(), 1u);
  EXPECT_EQ(u->rawAttrs()[0].text, "-type \"string\" \"ok; {fine} // too\"");
}
