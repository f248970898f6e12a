#include "services/text_file/text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "services/text_file/command_tail.hpp"
#include "services/text_file/failures.hpp"
#include "support/failure_of.hpp"

namespace tintdeck {
namespace {

TEST(FindText, PositionsAndEdges) {
  struct Case {
    std::string t, p;
    int16_t start, expected;
  };
  const Case cases[] = {
      {"abc", "c", 1, 3},     {"abc", "c", 4, 0},
      {"abc", "", 2, 2},      {"abc", "", 3, 3},
      {"abc", "", 4, 0},      {"", "", 1, 0},
      {"", "a", 1, 0},        {"Color", "color", 1, 0},
      {"abcabc", "bc", 3, 5}, {"abc", "abcd", 1, 0},
      {"abc", "bc", 3, 0},    {"\xE9t\xE9", "\xE9", 2, 3},  // bytes above 127 match as themselves
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindText(c.t, c.p, c.start), c.expected) << c.t << " / " << c.p << " @" << c.start;
  }
  EXPECT_EQ(FindText("abc", "b"), 2);
  // The start is checked before anything else, even for an empty text.
  EXPECT_EQ(FailureOf([] { FindText("", "", 0); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([] { FindText("abc", "a", -3); }), kIllegalFunctionCall);
}

TEST(SliceText, CutsAndFailures) {
  EXPECT_EQ(SliceText("abc", 4, 1), "");
  EXPECT_EQ(SliceText("abc", 1, 0), "");
  EXPECT_EQ(SliceText("abc", 2, 5), "bc");
  EXPECT_EQ(SliceText("abc", 1, 2), "ab");
  EXPECT_EQ(SliceText("abc", 30000, 1), "");
  EXPECT_EQ(FailureOf([] { SliceText("abc", 1, -1); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([] { SliceText("abc", 0, 1); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([] { SliceText("", 1, -1); }), kIllegalFunctionCall);
}

TEST(Trim, OnlyBlanksGo) {
  EXPECT_EQ(TrimLeading("\tx"), "\tx");
  EXPECT_EQ(TrimLeading("  x  "), "x  ");
  EXPECT_EQ(TrimTrailing("x  "), "x");
  EXPECT_EQ(TrimTrailing("  x\t"), "  x\t");
  EXPECT_EQ(TrimLeading("   "), "");
  EXPECT_EQ(TrimTrailing("   "), "");
  EXPECT_EQ(TrimTrailing(""), "");
}

TEST(CompareText, UnsignedBytesThenLength) {
  EXPECT_LT(CompareText("a", "b"), 0);
  EXPECT_GT(CompareText("\x80", "a"), 0);  // 128 sorts after 97
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_GT(CompareText("abc", "ab"), 0);
  EXPECT_EQ(CompareText("abc", "abc"), 0);
  EXPECT_LT(CompareText("", "a"), 0);
  EXPECT_LT(CompareText("B", "a"), 0);  // case matters: 'B' is 66
}

TEST(JoinAndCodes, LimitsAndFailures) {
  const std::string almost(32766, 'x');
  EXPECT_EQ(TextLength(JoinText(almost, "y")), 32767);
  EXPECT_EQ(FailureOf([&] { JoinText(almost, "yz"); }), kIllegalFunctionCall);
  EXPECT_EQ(CharText(0), std::string(1, '\0'));
  EXPECT_EQ(FirstCode(CharText(255)), 255);
  EXPECT_EQ(FailureOf([] { CharText(256); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([] { CharText(-1); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([] { FirstCode(""); }), kIllegalFunctionCall);
}

TEST(CommandTail, AsTheProgramReadsIt) {
  struct Case {
    std::string typed, expected;
  };
  const Case cases[] = {
      {"  mine.inc  ", "MINE.INC  "},
      {"my file.inc", "MY FILE.INC"},
      {"\tcolors.inc", "\tCOLORS.INC"},
      {"", ""},
      {"    ", ""},
      {"a\rb", "A"},
      {std::string("ab\0cd", 5), "AB"},
      {"\xE4z-\xE9", "\xE4Z-\xE9"},  // only a..z change
  };
  for (const Case& c : cases) EXPECT_EQ(CommandTail(c.typed), c.expected) << c.typed;

  const char* argv[] = {"tintdeck", "my", "file.inc"};
  EXPECT_EQ(JoinArguments(3, argv), "my file.inc");
  EXPECT_EQ(JoinArguments(1, argv), "");
}

}  // namespace
}  // namespace tintdeck
