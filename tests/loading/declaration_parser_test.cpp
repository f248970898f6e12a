#include "loading/declaration_parser.hpp"

#include <gtest/gtest.h>

#include <string>

#include "services/text_file/failures.hpp"
#include "support/failure_of.hpp"

namespace tintdeck {
namespace {

struct Expected {
  std::string name;
  float red, green, blue, alpha;
  int16_t redLevel, greenLevel, blueLevel;
  bool invalid;
};

TEST(ParseDeclaration, Declarations) {
  struct Case {
    std::string line;
    Expected expected;
  };
  const Case cases[] = {
      {"#declare Gold = color red 0.8 green 0.5 blue 0.2",
       {"Gold", 0.8f, 0.5f, 0.2f, 0, 50, 32, 13, false}},
      {"#declare Red = color red 1", {"Red", 1, 0, 0, 0, 63, 0, 0, false}},
      {"#declare White = color red 1.0 green 1.0 blue 1.0",
       {"White", 1, 1, 1, 0, 63, 63, 63, false}},
      {"#declare White = color red 1.0 green 1.0 blue 1.5",
       {"Invalid RGB value: White", 1, 1, 1, 0, 63, 63, 63, true}},
      {"#declare Clear = colour red 1 green 1 blue 1 alpha 1",
       {"Clear", 1, 1, 1, 1, 63, 63, 63, false}},
      {"#declare Glass = color red 2 green 2 blue 2 alpha 0.7",
       {"Invalid RGB value: Glass", 1, 1, 1, 0.7f, 63, 63, 63, true}},
      {"#declare X = color red 0.5", {"X", 0.5f, 0, 0, 0, 32, 0, 0, false}},  // 31.5 to even
      {"#declare Bored = color red 0.5", {"Bored", 0, 0, 0, 0, 0, 0, 0, false}},
      {"#declare Sky = color  blue 0.5", {"Sky", 0, 0, 0.5f, 0, 0, 0, 32, false}},
      {"#declare Sky = color blue  0.5", {"Sky", 0, 0, 0, 0, 0, 0, 0, false}},
      {"#declare Sky = color blue\t0.5", {"Sky", 0, 0, 0, 0, 0, 0, 0, false}},
      {"#declare Y = color red -0.5", {"Y", -0.5f, 0, 0, 0, 32, 0, 0, false}},
      {"#declare Z = color red 2", {"Z", 2, 0, 0, 0, 126, 0, 0, false}},
      {"#declare H = color red &H1", {"H", 1, 0, 0, 0, 63, 0, 0, false}},
      {"#declare = color red 1", {"", 1, 0, 0, 0, 63, 0, 0, false}},
      {"#declare = color red 2 green 2", {"Invalid RGB value: ", 1, 1, 1, 0, 63, 63, 63, true}},
      {"  #declare   Spaced Name   =color red 0.1", {"Spaced Name", 0.1f, 0, 0, 0, 6, 0, 0, false}},
      {"#declare \tTab\t = color red 0.1", {"\tTab\t", 0.1f, 0, 0, 0, 6, 0, 0, false}},
      // The colour word may stand anywhere, even inside the name.
      {"#declare Watercolors = rgb red 0.2", {"Watercolors", 0.2f, 0, 0, 0, 13, 0, 0, false}},
      {"#declare Q = color green 0.1 red 0.3 green 0.9", {"Q", 0.3f, 0.1f, 0, 0, 19, 6, 0, false}},
      {"#declare B = color blue 1.0000001e0 red 1 green 1",
       {"Invalid RGB value: B", 1, 1, 1, 0, 63, 63, 63, true}},  // the sum passes 3 by one step
      {"#declare K = color red 0.5}", {"K", 0.5f, 0, 0, 0, 32, 0, 0, false}},
      // Whatever stands before "#declare ", a missing keyword still reads as 0.
      {"12345 #declare A = color red 0.1", {"A", 0.1f, 0, 0, 0, 6, 0, 0, false}},
  };
  for (const Case& c : cases) {
    const std::optional<ParseResult> result = ParseDeclaration(c.line);
    ASSERT_TRUE(result.has_value()) << c.line;
    const Expected& e = c.expected;
    EXPECT_EQ(result->name, e.name) << c.line;
    EXPECT_EQ(result->red, e.red) << c.line;
    EXPECT_EQ(result->green, e.green) << c.line;
    EXPECT_EQ(result->blue, e.blue) << c.line;
    EXPECT_EQ(result->alpha, e.alpha) << c.line;
    EXPECT_EQ(result->redLevel, e.redLevel) << c.line;
    EXPECT_EQ(result->greenLevel, e.greenLevel) << c.line;
    EXPECT_EQ(result->blueLevel, e.blueLevel) << c.line;
    EXPECT_EQ(result->invalid, e.invalid) << c.line;
  }
}

TEST(ParseDeclaration, ValiditySumsTheStoredSinglesInExtendedPrecision) {
  // 1.00000005 is stored as 1: the singles add up to exactly 3, which passes.
  const std::optional<ParseResult> stored =
      ParseDeclaration("#declare S = color red 1 green 1 blue 1.00000005");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->invalid);
  EXPECT_EQ(stored->blue, 1.0f);
  // (1 + 2^-23) + 1 + (1 - 2^-24) is 3 + 2^-24: above 3, though a sum
  // rounded to single precision would land on 3.
  const std::optional<ParseResult> extended = ParseDeclaration(
      "#declare E = color red 1.00000011920928955 green 1 blue 0.999999940395355225");
  ASSERT_TRUE(extended);
  EXPECT_TRUE(extended->invalid);
}

TEST(ParseDeclaration, NotDeclarations) {
  for (const char* line :
       {"", "// colour names", "#declare\tX = color red 1", "#declare X = Color red 1",
        "#declare X = COLOUR red 1", "color red 1 green 1", "#DECLARE X = color red 1",
        "#declareX = color red 1", "#declare X = rgb <1, 0, 0>"}) {
    EXPECT_FALSE(ParseDeclaration(line).has_value()) << line;
  }
}

TEST(ParseDeclaration, Failures) {
  struct Case {
    std::string line;
    int16_t failure;
  };
  const Case cases[] = {
      {"#declare Q color red 1", kIllegalFunctionCall},  // no "=" after the name
      {"#declare Q = color red", kIllegalFunctionCall},  // nothing after the keyword
      {"#declare Q = color red 1 alpha", kIllegalFunctionCall},
      {"#declare N = color red -600", kOverflow},  // level 37800
      {"#declare N = color red 1e39", kOverflow},  // beyond single range
      {"#declare N = color red 1e400", kOverflow},
      {"#declare N = color red 1.5%", kTypeMismatch},
      {"#declare N = color green 1e9&", kTypeMismatch},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureOf([&] { ParseDeclaration(c.line); }), c.failure) << c.line;
  }
  // A line of the longest text read can take the blank; one byte more cannot.
  EXPECT_FALSE(ParseDeclaration(std::string(32766, 'x')).has_value());
  EXPECT_EQ(FailureOf([] { ParseDeclaration(std::string(32767, 'x')); }), kIllegalFunctionCall);
}

TEST(ExtractBetween, Delimiters) {
  EXPECT_EQ(ExtractBetween("#declare A = b", "#declare ", "="), "A ");
  EXPECT_EQ(ExtractBetween("red 1 red 2 ", "red ", " "), "1");
  EXPECT_EQ(ExtractBetween("abc", "", "c"), "");
  EXPECT_EQ(ExtractBetween("", "a", "c"), "");
  EXPECT_EQ(ExtractBetween("abc", "a", ""), "");
  EXPECT_EQ(ExtractBetween("red  ", "red ", " "), "");
  // A missing opening delimiter gives nothing, wherever the text has blanks.
  EXPECT_EQ(ExtractBetween("0123 5", "xyz", " "), "");
  EXPECT_EQ(FailureOf([] { ExtractBetween("ab", "b", " "); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([] { ExtractBetween("a=b", "b", "="); }), kIllegalFunctionCall);
}

}  // namespace
}  // namespace tintdeck
