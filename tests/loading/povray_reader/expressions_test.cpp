// Values against what POV-Ray 3.7 computes for the same text (its #debug
// of each component), equal as single-precision numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "reading.hpp"

namespace tintdeck::povray::testing {
namespace {

// One value and all five components it must give. Filter and transmit default to 0, so a case that
// leaves them out still demands that they are 0.
struct Case {
  std::string value;  // the text after `#declare C = `
  float red, green, blue, filter = 0, transmit = 0;
};

// Reads each case afresh after the prelude, so cases cannot see one another's names. Components
// are compared exactly, without a tolerance, so a sum done in another precision or order can fail
// here.
void ExpectColours(const std::string& prelude, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Reading reading(prelude + "\n#declare C = " + c.value + ";\n");
    // back() needs at least one colour; the summary in the message tells why there was none.
    ASSERT_FALSE(reading.colours.empty()) << c.value << "\n" << reading.reader->Summary();
    const ParseResult& r = reading.colours.back();
    // If C itself was skipped, the last colour would be the prelude's, and only the name gives
    // that away.
    EXPECT_EQ(r.name, "C") << c.value;
    EXPECT_EQ(r.red, c.red) << c.value;
    EXPECT_EQ(r.green, c.green) << c.value;
    EXPECT_EQ(r.blue, c.blue) << c.value;
    EXPECT_EQ(r.alpha, c.filter) << c.value;
    EXPECT_EQ(r.transmit, c.transmit) << c.value;
  }
}

TEST(PovrayExpressions, ColourKeywordsAsPovRayReadsThem) {
  // The sRGB curve in single precision: 0.75 gives 0.522521615 as Debian's
  // POV-Ray 3.7 does, where double precision would give 0.522521555.
  const float srgbHalf = std::pow((0.5f + 0.055f) / 1.055f, 2.4f);
  // 0.04 lies below the curve's threshold of 0.04045, so it takes the straight piece.
  const float srgbLow = 0.04f / 12.92f;
  // A float spreads over all five terms, while a shorter vector is filled with zeros: `Clear*0.5 +
  // 0.25` has transmit 0 + 0.25, but `Clear*<1, 0.5, 0.2>` loses its filter as 1 * 0. `rgbt` moves
  // the fourth term to transmit and drops a fifth. `&` and `|` rank alike and go from left to
  // right, so `1|0&0` is (1|0)&0 = 0, where a tighter `&` would give 1.
  ExpectColours(
      "#declare Clear = rgbf 1;",
      {
          {"rgb <0.1, 0.2, 0.3, 0.4>", 0.1f, 0.2f, 0.3f, 0.4f, 0},
          {"rgb <0.1, 0.2, 0.3, 0.4, 0.5>", 0.1f, 0.2f, 0.3f, 0.4f, 0.5f},
          {"rgb Clear*0.5", 0.5f, 0.5f, 0.5f, 0.5f, 0},
          {"color 0.5", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
          {"<0.1, 0.2, 0.3, 0.4, 0.5>", 0.1f, 0.2f, 0.3f, 0.4f, 0.5f},
          {"rgbf <0.1, 0.2, 0.3>", 0.1f, 0.2f, 0.3f, 0, 0},
          {"rgbt <0.1, 0.2, 0.3, 0.4>", 0.1f, 0.2f, 0.3f, 0, 0.4f},
          {"rgbt <0.1, 0.2, 0.3, 0.4, 0.5>", 0.1f, 0.2f, 0.3f, 0, 0.4f},
          {"rgbf <0.1, 0.2, 0.3, 0.4, 0.5>", 0.1f, 0.2f, 0.3f, 0.4f, 0.5f},
          {"rgbt 0.5", 0.5f, 0.5f, 0.5f, 0, 0.5f},
          {"rgbft 0.5", 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
          {"rgb <0.1, 0.2, 0.3> filter 0.7 green 0.9", 0.1f, 0.9f, 0.3f, 0.7f, 0},
          {"color Clear green 0.5", 1, 0.5f, 1, 1, 0},
          {"color red 0.5", 0.5f, 0, 0, 0, 0},
          {"srgb <0.5, 0.04, 1>", srgbHalf, srgbLow, 1, 0, 0},
          {"srgbf <0.5, 0.04, 1, 0.3>", srgbHalf, srgbLow, 1, 0.3f, 0},
          {"srgb Clear*0.5", srgbHalf, srgbHalf, srgbHalf, 0.5f, 0},
          {"srgbt 0.5", srgbHalf, srgbHalf, srgbHalf, 0, 0.5f},
          {"srgb 0.75", 0.522521615f, 0.522521615f, 0.522521615f, 0, 0},
          {"Clear*<1, 0.5, 0.2>", 1, 0.5f, 0.2f, 0, 0},
          {"Clear*0.5 + 0.25", 0.75f, 0.75f, 0.75f, 0.75f, 0.25f},
          {"rgb <0.1, 0.2>", 0.1f, 0.2f, 0, 0, 0},
          {"rgb -<0.1, 0.2, 0.3>", -0.1f, -0.2f, -0.3f, 0, 0},
          {"rgb <1, 0, 0>*0.5 + 0.1", 0.6f, 0.1f, 0.1f, 0, 0},
          {"color <0.1, 0.2, 0.3, 0.4>", 0.1f, 0.2f, 0.3f, 0.4f, 0},
          {"rgb <0.2, 0.4, 0.6> + <0.1, 0.1, 0.1>", 0.3f, 0.5f, 0.7f, 0, 0},
          {"color rgb (1 + 2*3 - 4/5) / 10", 0.62f, 0.62f, 0.62f, 0, 0},
          {"rgb <(2 > 1), (1 < 2 & 3 > 2), (1|0&0)>", 1, 1, 0, 0, 0},
          {"rgb <(3 > 2 ? 0.5 : 0.6), (!0 + 1) / 4, (-2 * -3) / 10>", 0.5f, 0.5f, 0.6f, 0, 0},
          // Comparisons and logic term by term, as Debian's POV-Ray 3.7 has them.
          {"rgb (<0.2, 0.5, 0.8> < 0.4)", 1, 0, 0, 0, 0},
          {"rgb ((<0, 1, 0> | <0, 0, 1>) + (<1, 1> & <0, 1, 1>))", 0, 2, 1, 0, 0},
          {"rgb !<1, 0, 2>", 0, 1, 0, 0, 0},
          {"(Clear >= 1)", 1, 1, 1, 1, 0},
          {"rgb <(0.5).x, (0.25).red, (0.75).u>", 0.5f, 0.25f, 0.75f, 0, 0},
      });
}

// Functions and members, to single precision of POV-Ray's double results.
TEST(PovrayExpressions, FunctionsAndMembers) {
  // Results are scaled or shifted to keep several functions in one colour; vectors divide term by
  // term, so vdot's 32 / 32 gives 1. Whole-number functions cut towards zero: div(-7, 3) is -2 and
  // mod leaves -1, while floor(-0.5) goes down to -1. With three choices select has one for zero,
  // here 2. K.gray is weighted: 0.297 * 0.2 + 0.589 * 0.4 + 0.114 * 0.6 = 0.3634.
  ExpectColours(
      "#declare K = rgb <0.2, 0.4, 0.6>;",
      {
          {"rgb <mod(-7, 3), div(-7, 3), int(-2.5)>", -1, -2, -2},
          {"rgb <log(100), select(-1, 1, 2), select(0, 1, 2, 3)> - 2", 0, -1, 0},
          {"rgb <K.gray, K.x, K.blue>", 0.3634f, 0.2f, 0.6f},
          {"rgb <sin(1), atan2(1, 2), pow(2, 0.5)>", 0.8414709848078965f, 0.4636476090008061f,
           1.4142135623730951f},
          {"rgb <radians(30), vlength(<3, 4>), vdot(<1, 2, 3>, <4, 5, 6>)> / <1, 5, 32>",
           0.5235987755982988f, 1, 1},
          {"rgb vcross(<1, 0, 0>, <0, 1, 0>) + <abs(-1), sqrt(4), 0> / 4", 0.25f, 0.5f, 1},
          {"rgb <min(3, 1, 2), max(1, 0.5), floor(-0.5)> + ceil(0.2) * 0", 1, 1, -1},
          {"rgb <exp(0), ln(1), degrees(pi)> / <1, 1, 180>", 1, 0, 1},
          {"rgb <version / 3.7, clock, (true + on + yes - off) / 3>", 1, 0, 1},
          {"rgb (x + 2*y + 3*z) / 3", 1.0f / 3, 2.0f / 3, 1},
          {"rgb vnormalize(<0, 3, 4>)", 0, 0.6f, 0.8f},
      });
}

// A value that must be skipped and the full text of the reason, compared whole.
struct Refused {
  std::string value;
  std::string why;
};

// A value of another kind is passed over and counted by its kind.
TEST(PovrayExpressions, WhatIsNoColourIsPassedOverByKind) {
  // Each value is paired with the counter it must raise, as a pointer to member. Division by zero
  // is still a float and no failure. A colour inside a texture does not make the texture a colour.
  const std::pair<std::string, int64_t PassedOverKinds::*> kinds[] = {
      {"1", &PassedOverKinds::floats},
      {"1/0", &PassedOverKinds::floats},
      {"<1, 2, 3>", &PassedOverKinds::vectors},
      {"\"text\"", &PassedOverKinds::strings},
      {"array[2] { 1, <1, 2> }", &PassedOverKinds::arrays},
      {"texture { pigment { color rgb 1 } }", &PassedOverKinds::objects},
  };
  for (const auto& [value, kind] : kinds) {
    const Reading reading("#declare X = " + value + ";\n");
    EXPECT_TRUE(reading.colours.empty()) << value;
    EXPECT_EQ(reading.reader->Skipped(), 0) << value;
    EXPECT_EQ(reading.reader->PassedOver().Total(), 1) << value;
    // With the total of 1 above, this shows that no other kind was counted as well.
    EXPECT_EQ(reading.reader->PassedOver().*kind, 1) << value;
  }
}

TEST(PovrayExpressions, WhatCannotBeReadIsSkippedWithItsReason) {
  // The lone `rgb` meets the semicolon that the loop appends, hence its reason. sqrt(-1) is
  // skipped with a reason, whereas 1/0 in the test before passes as a float.
  const Refused refused[] = {
      {"Unknown", "unknown name 'Unknown'"},
      {"rgb <1, 2, 3, 4, 5, 6>", "a vector of more than 5 terms"},
      {"sqrt(-1)", "a function outside its domain"},
      {"rgb", "unexpected ';'"},
  };
  for (const Refused& r : refused) {
    const Reading reading("#declare X = " + r.value + ";\n");
    EXPECT_TRUE(reading.colours.empty()) << r.value;
    // Stops unless there is exactly one skip, since the lines below read the last one.
    ASSERT_EQ(reading.reader->Skipped(), 1) << r.value;
    EXPECT_EQ(reading.reader->LastSkipped().why, r.why) << r.value;
    EXPECT_EQ(reading.reader->LastSkipped().name, "X") << r.value;
  }
}

// A value over several lines, comments inside it and a string across lines
// before it; the line is the declaration's.
TEST(PovrayExpressions, ADeclarationOverSeveralLines) {
  const Reading reading(
      "#declare S = \"one\ntwo\";\n"
      "#declare SkyTop = rgb <0.2,   // the zenith\n"
      "  0.4, /* a /* nested */ comment */ 0.8>;\n"
      "#declare Haze =\n  SkyTop*0.5 +\n  rgb 1*0.5;\n");
  ASSERT_EQ(reading.Names(), (std::vector<std::string>{"SkyTop", "Haze"}));
  EXPECT_EQ(reading.colours[0].line, 3);
  EXPECT_EQ(reading.colours[1].line, 5);
  EXPECT_EQ(reading.colours[1].file, "MAIN.POV");
  // Half of SkyTop plus 0.5: 0.1 + 0.5, 0.2 + 0.5 and 0.4 + 0.5.
  EXPECT_EQ(reading.colours[1].red, 0.6f);
  EXPECT_EQ(reading.colours[1].green, 0.7f);
  EXPECT_EQ(reading.colours[1].blue, 0.9f);
}

}  // namespace
}  // namespace tintdeck::povray::testing
