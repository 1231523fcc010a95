// Maya node names from host names.
#include <gtest/gtest.h>

#include <string>

#include "core/MayaConverter.h"

namespace {

std::string Name(const char16_t* host, const char16_t* prefix) {
  return CMayaConverter::MakeMayaNodeName(CString(host), CString(prefix)).asUTF8();
}

TEST(MakeMayaNodeName, ExampleTable) {
  const struct {
    const char16_t* host;
    const char16_t* prefix;
    const char* maya;
  } cases[] = {
      {u"12 box", u"Obj", "Obj12_box"},
      {u"my box", u"Obj", "my_box"},
      {u"-3", u"Obj", "Obj-3"},
      {u"box 12", u"Group", "box_12"},
      {u"", u"Group", ""},
      {u"2 boxes", u"Group", "Group2_boxes"},
      {u"2 boxes", u"Obj", "Obj2_boxes"},
      // A "%d" scan skips leading white space (spaces are already underscores) and takes
      // a sign only when a digit follows.
      {u"\t7up", u"Obj", "Obj\t7up"},
      {u"+5", u"Mat", "Mat+5"},
      {u"- 5", u"Obj", "-_5"},
      {u"x1", u"Obj", "x1"},
      // Only spaces change; other characters pass unchanged.
      {u"a\"b\\c", u"Obj", "a\"b\\c"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Name(c.host, c.prefix), c.maya) << CString(c.host).ToUtf8();
}

TEST(MakeMayaNodeName, NonAsciiLettersSurviveTheWideConversion) {
  EXPECT_EQ(Name(u"Würfel groß", u"Obj"), "Würfel_groß");
  EXPECT_EQ(Name(u"3 Würfel", u"Obj"), "Obj3_Würfel");
}

}  // namespace
