// Number scanning of setAttr value lists: every spelling files use, at every position
// relative to the end of the text (the word-at-a-time integer path reads ahead).
#include "mel/NumberScan.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

namespace {

TEST(NumberScan, IntegersAtEveryLengthAndEnding) {
  const char* spellings[] = {"0", "7", "-7", "+7", "42", "-1487941", "1487941", "9999999", "12345678",
                             "-12345678", "123456789012", "007", "-0", "2147483647", "-2147483648"};
  const char* tails[] = {"", " ", "\n", "\t\t", " 5", "\n\t\t 12;"};
  for (const char* sp : spellings) {
    int64_t expect = 0;
    std::string_view digits(sp[0] == '+' ? sp + 1 : sp);
    std::from_chars(digits.data(), digits.data() + digits.size(), expect);
    for (const char* tail : tails)
      for (int pad = 0; pad < 10; ++pad) {
        const std::string text = std::string(size_t(pad), ' ') + sp + tail;
        mel::NumberScan ns(text);
        int64_t v = -99;
        ASSERT_TRUE(ns.nextInt64(v)) << '"' << text << '"';
        EXPECT_EQ(v, expect) << '"' << text << '"';
      }
  }
}

TEST(NumberScan, WhatIsNotAPlainIntegerTakesTheGeneralPath) {
  struct Case { const char* text; bool ok; int64_t value; } cases[] = {
      {"1.0000000 x", true, 1}, {"yes 1", true, 1}, {"off", true, 0}, {"12a 4", false, 0},
      {"- 3", false, 0}, {"1.5 2", false, 0}, {"1e3 ", true, 1000}, {"abcdefgh", false, 0},
      {"1234567\x80", false, 0}, {"\xff\xfe\xfd\xfc\xfb\xfa\xf9\xf8", false, 0},
  };
  for (const Case& c : cases) {
    mel::NumberScan ns(c.text);
    int64_t v = -99;
    EXPECT_EQ(ns.nextInt64(v), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(NumberScan, ListsReadInOrder) {
  mel::NumberScan ns("f 4 0 5 -2 -5\n\t\tmu 0 4 0 1 3 2 ;");
  std::string_view w;
  ASSERT_TRUE(ns.nextWord(w));
  EXPECT_EQ(w, "f");
  int64_t want[] = {4, 0, 5, -2, -5};
  for (int64_t x : want) {
    int64_t v;
    ASSERT_TRUE(ns.nextInt64(v));
    EXPECT_EQ(v, x);
  }
  ASSERT_TRUE(ns.nextWord(w));
  EXPECT_EQ(w, "mu");
}

}  // namespace
