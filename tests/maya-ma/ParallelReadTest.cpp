// Lists parsed on several threads give what one thread gives: the same faces, values,
// warnings and errors in the same order, whatever the lists hold.
#include "SceneCompare.h"

#include "ma/MaReader.h"
#include "mel/NumberScan.h"
#include "mel/SetAttrValues.h"

#include "engine/PolyFaces.h"
#include "engine/Report.h"
#include "engine/Scene.h"
#include "engine/Schemas.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A face list of several megabytes: quads, some with holes, UVs on set 0 from the middle
// on, colours on set 2 only near the end, so that channels start in different pieces.
std::string faceList(int faces, const std::string& inject = "", int injectAt = -1) {
  std::string s;
  for (int f = 0; f < faces; ++f) {
    if (f == injectAt) s += inject;
    const int e = f * 4;
    s += "\n\t\tf 4 " + std::to_string(e) + " " + std::to_string(e + 1) + " " + std::to_string(-e - 3) + " " +
         std::to_string(e + 3);
    if (f > faces / 2) s += "\n\t\tmu 0 4 1 2 3 " + std::to_string(f);
    if (f > faces - faces / 10 && f % 3 == 0) s += " mc 2 4 5 6 7 8";
    if (f % 97 == 0) s += "\n\t\th 3 " + std::to_string(e) + " " + std::to_string(e + 1) + " " + std::to_string(e + 2);
  }
  return s;
}

bool sameFaces(const mse::PolyFacesData& a, const mse::PolyFacesData& b) {
  if (!a.equals(b) || a.uvs.size() != b.uvs.size() || a.colors.size() != b.colors.size()) return false;
  for (size_t i = 0; i < a.uvs.size(); ++i)
    if (a.uvs[i].set != b.uvs[i].set || a.uvs[i].ids != b.uvs[i].ids) return false;
  for (size_t i = 0; i < a.colors.size(); ++i)
    if (a.colors[i].set != b.colors[i].set || a.colors[i].ids != b.colors[i].ids) return false;
  return true;
}

TEST(ParallelRead, FaceListsMatchTheSingleThreadedParse) {
  const int faces = 120000;  // about 6 MB: cut into several pieces on any machine with cores
  struct Case {
    const char* what;
    std::string text;
    int64_t expect;
  } cases[] = {
      {"well formed", faceList(faces), faces},
      {"wrong face count", faceList(faces), faces + 1},
      {"bad record in a later piece", faceList(faces, "\n\t\tq 1 2", faces * 3 / 4), faces},
      {"id count off in a later piece", faceList(faces, "\n\t\tf 3 1 2 3 mu 0 2 1 2", faces * 2 / 3), faces + 1},
      {"hole first", "h 3 0 1 2" + faceList(faces), faces},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mse::PolyFacesData one, many;
    std::string whyOne, whyMany;
    mel::NumberScan ns(c.text);
    const bool okOne = mel::parsePolyFaces(ns, one, c.expect, &whyOne);
    const bool okMany = mel::parsePolyFacesText(c.text, many, c.expect, &whyMany);
    EXPECT_EQ(okOne, okMany);
    EXPECT_EQ(okOne, c.expect == faces && c.text.find('q') == std::string::npos && c.text[0] != 'h' &&
                         c.text.find("f 3 1 2 3 mu 0 2") == std::string::npos);
    EXPECT_EQ(whyOne, whyMany);
    EXPECT_TRUE(sameFaces(one, many));
  }
  // Appended to faces from an earlier chunk, with channels the earlier chunk began.
  mse::PolyFacesData one, many;
  const std::string head = "f 3 0 1 2 mc 5 3 1 1 1 mu 0 3 0 0 0";
  for (mse::PolyFacesData* pf : {&one, &many}) {
    mel::NumberScan ns(head);
    ASSERT_TRUE(mel::parsePolyFaces(ns, *pf, 1, nullptr));
  }
  const std::string rest = faceList(faces);
  mel::NumberScan ns(rest);
  std::string why;
  ASSERT_TRUE(mel::parsePolyFaces(ns, one, faces, &why)) << why;
  ASSERT_TRUE(mel::parsePolyFacesText(rest, many, faces, nullptr));
  EXPECT_TRUE(sameFaces(one, many));
}

// The same statements read with their lists parsed ahead (UTF-8) and one by one (a code
// page is decoded as a stream, statement by statement).
TEST(ParallelRead, ListsParsedAheadGiveTheSameSceneAndMessages) {
  mse::setLogEcho(false);
  mse::ensureSchemas();
  std::string body = "createNode transform -n \"t\";\ncreateNode mesh -n \"m\" -p \"t\";\n";
  const int n = 60000;
  body += "\tsetAttr -s " + std::to_string(n) + " \".vt\";\n";
  for (int i = 0; i < n; i += 500) {
    body += "\tsetAttr \".vt[" + std::to_string(i) + ":" + std::to_string(i + 499) + "]\"";
    const int chunk = i / 500;
    for (int k = 0; k < 500; ++k) {
      const int v = i + k;
      if (chunk == 7) body += " " + std::to_string(v) + " 0 1";  // integers into a float array
      else if (chunk == 9 && k == 499) body += " 1.5 2.5";      // one value short
      else if (chunk == 11 && k == 3) body += " 1e40 -0 .5";    // out of range, negative zero
      else if (chunk == 13 && k == 0) body += " yes 2 3";       // a word where a number goes
      else body += " " + std::to_string(v * 0.37) + " -" + std::to_string(v) + ".25 1.0e-3";
    }
    body += ";\n";
  }
  body += "\tsetAttr -s 40000 \".ed\";\n";
  for (int i = 0; i < 40000; i += 500) {
    body += "\tsetAttr \".ed[" + std::to_string(i) + ":" + std::to_string(i + 499) + "]\"";
    for (int k = 0; k < 500; ++k) body += i == 1000 && k == 5 ? " 1.5 2 0" : " " + std::to_string(i + k) + " 7 0";
    body += ";\n";
  }
  body += "\tsetAttr \".uvst[0].uvsp[0:2]\" -type \"float2\" 0 0 1 0 1;\n";
  auto read = [&](const char* codeset, mse::Report& r) {
    auto scene = mse::Scene::createForRead();
    const std::string text = std::string("//Maya ASCII 2016 scene\n//Codeset: ") + codeset + "\n" + body;
    ma::readMayaAsciiText(*scene, text, "t.ma", r);
    return scene;
  };
  mse::Report ahead, oneByOne;
  auto a = read("UTF-8", ahead);
  auto b = read("1252", oneByOne);
  std::vector<std::string> differences;
  for (std::string& d : skvtest::compareScenes(*a, *b, 1000))
    if (d.find("uuid differs") == std::string::npos) differences.push_back(std::move(d));  // new per read
  EXPECT_EQ(differences, std::vector<std::string>{});
  EXPECT_EQ(ahead.errors, oneByOne.errors);
  EXPECT_FALSE(ahead.errors.empty());  // the short chunk, the word, the bad edge
  EXPECT_EQ(ahead.warnings, oneByOne.warnings);
}

}  // namespace
