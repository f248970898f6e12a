// One declaration after the other through one reading: the forms a colour
// is written in, what is skipped and why, the levels and failures handed on
// as the specified parser's, and the summary.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"
#include "reading.hpp"
#include "services/text_file/failures.hpp"
#include "support/failure_of.hpp"

namespace tintdeck::povray::testing {
namespace {

// Expected values for one colour, which ExpectSteps compares with the ParseResult handed on at the
// same place in the order. The last field is held against ParseResult::alpha, where the reader
// keeps a colour's filter. There is no field for transmit, so the fifth term of `Five` is not
// compared here.
struct Components {
  std::string name;
  float red, green, blue, filter;
};

// The lines are one file; each gives the colour shown, or the reason it was
// skipped, or that it was passed over, or nothing at all.
const std::string kPassedOver = "passed over";

// One line of the joined text and what it must lead to. `why` has three readings: empty for
// nothing to count, kPassedOver for a value of another kind, and other text for a skip. A colour
// belongs to the step whose line completes it, as `Y` does, begun at the end of the line before.
struct Step {
  std::string line;
  std::optional<Components> colour;
  std::string why;
};

// Reads the lines in one go, so a later step can use the names an earlier one declared, then walks
// steps and colours side by side. The order of the steps is therefore part of each expectation.
void ExpectSteps(const std::vector<Step>& steps) {
  std::string text;
  // The newline is needed: without it a `//` comment in one step would swallow the steps after it.
  for (const Step& step : steps) text += step.line + "\n";
  const Reading reading(text);
  // Index of the next colour to compare, and after the loop the number of colours that were
  // expected.
  std::size_t shown = 0;
  std::vector<std::string> whys;
  int64_t passedOver = 0;
  for (const Step& step : steps) {
    // The marker is itself a text that is not empty, so it has to be tested first or it would be
    // counted as a skip.
    if (step.why == kPassedOver) {
      ++passedOver;
    } else if (!step.why.empty()) {
      whys.push_back(step.why);
    }
    if (!step.colour) continue;
    // Stops here when the reader gave too few colours, as the next line would otherwise index past
    // the end.
    ASSERT_LT(shown, reading.colours.size()) << step.line;
    const ParseResult& r = reading.colours[shown++];
    const Components& e = *step.colour;
    EXPECT_EQ(r.name, e.name) << step.line;
    EXPECT_FLOAT_EQ(r.red, e.red) << step.line;
    EXPECT_FLOAT_EQ(r.green, e.green) << step.line;
    EXPECT_FLOAT_EQ(r.blue, e.blue) << step.line;
    EXPECT_FLOAT_EQ(r.alpha, e.filter) << step.line;
  }
  // Catches colours that should not have shown, such as one from a comment or a macro body: steps
  // without a colour compare nothing in the loop.
  EXPECT_EQ(reading.colours.size(), shown);
  // Skips and passed-over values are compared as totals for the whole text, not step by step.
  EXPECT_EQ(reading.reader->Skipped(), static_cast<int64_t>(whys.size()));
  EXPECT_EQ(reading.reader->PassedOver().Total(), passedOver);
}

// For a text whose single fault is its only outcome: one skip and no colour at all. A second bad
// declaration in the text would fail the count.
std::string WhySkipped(const std::string& text) {
  const Reading reading(text);
  EXPECT_TRUE(reading.colours.empty()) << text;
  EXPECT_EQ(reading.reader->Skipped(), 1) << text;
  return reading.reader->LastSkipped().why;
}

TEST(PovrayDeclarations, Forms) {
  // The sums show how tightly the operators bind. `Order` goes from left to right, 1 - 1 + 0.25 =
  // 0.25, where taking the sum first would give -0.25. `Neg` negates Red alone, so -1 + 1 = 0 for
  // red and 0 + 1 = 1 for the others. `Early` is skipped because names are looked up when the line
  // is read, and the later declaration of `Later` does not bring it back.
  ExpectSteps({
      {"#declare Red = rgb <1, 0, 0>;", Components{"Red", 1, 0, 0, 0}, {}},
      {"#declare White = rgb 1;", Components{"White", 1, 1, 1, 0}, {}},
      {"#declare Pink = White*0.5 + Red*0.5;", Components{"Pink", 1, 0.5f, 0.5f, 0}, {}},
      {"#declare Clear = rgbf 1;", Components{"Clear", 1, 1, 1, 1}, {}},
      {"#declare Old = color red 0.8 green 0.5 blue 0.2 alpha 0.3",
       Components{"Old", 0.8f, 0.5f, 0.2f, 0.3f},
       {}},
      {"#declare Mica = color Red;  // a colour by name", Components{"Mica", 1, 0, 0, 0}, {}},
      {"#local Half = colour Red filter 0.5;", Components{"Half", 1, 0, 0, 0.5f}, {}},
      {"#declare Dim = color White * 0.5 filter 0.25;",
       Components{"Dim", 0.5f, 0.5f, 0.5f, 0.25f},
       {}},
      {"#declare Mixed = (Red + <0, 1, 0>) / 2;", Components{"Mixed", 0.5f, 0.5f, 0, 0}, {}},
      {"#declare Neg = -Red + White;", Components{"Neg", 0, 1, 1, 0}, {}},
      {"#declare Order = rgb 1 - 0.5 * 2 + 0.25;", Components{"Order", 0.25f, 0.25f, 0.25f, 0}, {}},
      {"#declare K = 0.25;", std::nullopt, kPassedOver},
      {"#declare FromK = rgb K * 2;", Components{"FromK", 0.5f, 0.5f, 0.5f, 0}, {}},
      {"#declare V = <1, 0.5, 0>;", std::nullopt, kPassedOver},
      {"#declare FromV = color V;", Components{"FromV", 1, 0.5f, 0, 0}, {}},
      {"#declare Early = Later;", std::nullopt, "unknown name 'Later'"},
      {"#declare Later = rgb 0;", Components{"Later", 0, 0, 0, 0}, {}},
      {"#declare C1 = rgb /* inline */ <0, 0, 1>; // trailing", Components{"C1", 0, 0, 1, 0}, {}},
      {" \t#declare Tight=rgb<0,1,0>", Components{"Tight", 0, 1, 0, 0}, {}},
      {"#declare Five = <0.1, 0.2, 0.3, 0.4, 0.5>;",
       Components{"Five", 0.1f, 0.2f, 0.3f, 0.4f},
       {}},
      // Two on a line, and one over two lines.
      {"#declare X = rgb 0; #declare Y = rgb", Components{"X", 0, 0, 0, 0}, {}},
      {"  1;", Components{"Y", 1, 1, 1, 0}, {}},
      {"#declare deprecated \"use Red\" OldRed = rgb <1, 0, 0>;",
       Components{"OldRed", 1, 0, 0, 0},
       {}},
      {"#local deprecated once \"\" Older = color OldRed;", Components{"Older", 1, 0, 0, 0}, {}},
      {"// #declare Commented = rgb 1;", std::nullopt, {}},
      {"sphere { 0, 1 pigment { Red } }", std::nullopt, {}},
  });
}

TEST(PovrayDeclarations, ResultIsTheSpecifiedParsersResult) {
  // The first declaration has no semicolon; the next `#declare` ends its value.
  const Reading reading(
      "#declare Gold = rgb <0.8, 0.5, 0.2>\n#declare Bright = rgbf <2, 1, 1, 0.5>;");
  ASSERT_EQ(reading.colours.size(), 2u);
  const ParseResult& gold = reading.colours[0];
  // A level is the component times 63, rounded: 0.8 gives 50.4 and so 50, 0.5 gives 31.5 and so
  // 32, 0.2 gives 12.6 and so 13.
  EXPECT_EQ(gold.redLevel, 50);
  EXPECT_EQ(gold.greenLevel, 32);
  EXPECT_EQ(gold.blueLevel, 13);
  EXPECT_FALSE(gold.invalid);
  const ParseResult& bright = reading.colours[1];
  // A component out of range does not skip the declaration. The colour is still handed on, marked
  // in its name and by the flag, with the red of 2 brought down to 1 and so to level 63.
  EXPECT_EQ(bright.name, "Invalid RGB value: Bright");
  EXPECT_TRUE(bright.invalid);
  EXPECT_EQ(bright.red, 1.0f);
  EXPECT_EQ(bright.alpha, 0.5f);  // filter stays as read, as alpha does
  EXPECT_EQ(bright.redLevel, 63);
  EXPECT_EQ(bright.line, 2);
}

TEST(PovrayDeclarations, SkippedDeclarationsAndWhy) {
  struct Case {
    std::string text;
    std::string why;
  };
  // The number of 300 digits is about 1.1e299, which a double could hold, so it is refused for its
  // length and not its size.
  const Case cases[] = {
      {"#declare X = CH2RGB(120);", "unknown name 'CH2RGB'"},
      {"#declare X = Nowhere * 2;", "unknown name 'Nowhere'"},
      {"#declare X = rgb <1, 0,", "the value goes on past the end of the file"},
      {"#declare I_Glass =", "the value goes on past the end of the file"},
      {"#declare X = rgb <1, , 0>;", "unexpected ','"},
      {"#declare X = rgb <1, <0, 1>, 0>;", "a vector term is not a float"},
      {"#declare X = <1>;", "a vector of one term"},
      {"#declare X = <1, 2, 3, 4, 5, 6>;", "a vector of more than 5 terms"},
      {"#declare X = color red <1, 0, 0>;", "the value after a colour component is not a float"},
      {"#declare X = rgb \x01;", "unexpected '\\x01'"},
      {"#declare = rgb 1;", "no name after #declare"},
      {"#local 7 = rgb 1;", "no name after #local"},
      {"#declare X rgb 1;", "no '=' after the name"},
      {"#declare rgb = rgb 1;", "a keyword of the language, not a name"},
      {"#declare deprecated = rgb 1;", "no name after #declare"},
      {"#declare deprecated once \"a message\" = rgb 1;", "no name after #declare"},
      {"#declare X = color;", "unexpected ';'"},
      {"#declare X = " + std::string(300, '1') + ";", "a number too long to read"},
  };
  for (const Case& c : cases) EXPECT_EQ(WhySkipped(c.text), c.why) << c.text;
}

TEST(PovrayDeclarations, DeepNestingIsSkippedNotFollowed) {
  // Each kind of opening must count as a level. The sign comes with a parenthesis because signs
  // alone add none.
  for (const char* opening : {"(", "<", "rgb ", "color ", "- ("}) {
    std::string text = "#declare Deep = ";
    for (int i = 0; i < 30000; ++i) text += opening;
    // Nothing is closed again, yet the reason expected is the nesting and not the end of the file:
    // reading has to give up at the limit, long before the text runs out.
    text += "1";
    EXPECT_EQ(WhySkipped(text), "nested deeper than 100 levels") << opening;
  }
  // A long run of signs is no nesting at all.
  EXPECT_EQ(Reading("#declare Signs = rgb " + std::string(30000, '-') + "1").colours.size(), 1u);
  // The declaration's own expression is the first level, rgb's the second.
  const auto nested = [](int levels) {
    // Two levels are taken by the expression and by `rgb`, so 100 levels need 98 parentheses.
    // `levels` must be at least 2, since a negative count would turn into a huge string length.
    return "#declare Deepest = rgb " + std::string(levels - 2, '(') + "1" +
           std::string(levels - 2, ')');
  };
  // The limit itself still reads; one level more is skipped.
  EXPECT_EQ(Reading(nested(kMaxNesting)).colours.size(), 1u);
  EXPECT_EQ(WhySkipped(nested(kMaxNesting + 1)), "nested deeper than 100 levels");
}

TEST(PovrayDeclarations, MacroBodiesAndOtherDirectives) {
  // The body of `Tint` is stored and, as nothing calls it, never run; its `#while (1)` would not
  // end otherwise. Every #if, #while and #switch inside still has to be matched with its own #end,
  // or the macro would close early and `StillInside` would show. The #ifndef of the first step
  // stays open across all this until the #end after `Gone`.
  ExpectSteps({
      {"#ifndef(Colors_Inc_Temp)", std::nullopt, {}},
      {"#declare Outer = rgb 1;", Components{"Outer", 1, 1, 1, 0}, {}},
      {"#macro Tint(C)", std::nullopt, {}},
      {"  #local Inside = rgb C;", std::nullopt, {}},
      {"  #if (C) #local S = 0; #end #while (1)", std::nullopt, {}},
      {"    #declare StillInside = rgb 1;", std::nullopt, {}},
      {"  #end", std::nullopt, {}},
      {"  #switch (C) #case (1) #break #end", std::nullopt, {}},
      {"  rgb C", std::nullopt, {}},
      {"#end", std::nullopt, {}},
      {"#declare After = rgb 0.5;", Components{"After", 0.5f, 0.5f, 0.5f, 0}, {}},
      {"#version 3.5;", std::nullopt, {}},
      {"#debug \"/* not a comment // nor this\"", std::nullopt, {}},
      {"#declare Quoted = rgb 0;", Components{"Quoted", 0, 0, 0, 0}, {}},
      {"#undef Quoted", std::nullopt, {}},
      {"#declare Gone = Quoted;", std::nullopt, "unknown name 'Quoted'"},
      {"#end", std::nullopt, {}},
      {"#end #end", std::nullopt, {}},  // nothing open: a note
      {"#declare Last = rgb 0;", Components{"Last", 0, 0, 0, 0}, {}},
  });
}

TEST(PovrayDeclarations, BlockCommentsNestAndSpanLines) {
  // The depth goes to 1, to 2 at the nested opening and back to 1, so `StillHidden` is still
  // inside. The #macro stands before the last closing mark and must not open a body, which would
  // swallow `Shown`.
  ExpectSteps({
      {"/* a comment", std::nullopt, {}},
      {"#declare Hidden = rgb 1;", std::nullopt, {}},
      {"/* nested */ #declare StillHidden = rgb 1;", std::nullopt, {}},
      {"#macro NotOpened() */ #declare Shown = rgb 1;", Components{"Shown", 1, 1, 1, 0}, {}},
      {"#declare AfterIt = rgb 0;", Components{"AfterIt", 0, 0, 0, 0}, {}},
  });
}

// Gives the failure that reading the text ends with, or 0 when it runs to its end. Colours are
// dropped, and there are no files to include.
int FailureOfReading(const std::string& text, ReaderLimits limits = {}) {
  MemoryFiles files;
  PovrayReader reader(files, {}, limits);
  return FailureOf([&] { reader.Read("MAIN.POV", text, [](const ParseResult&) {}); });
}

TEST(PovrayDeclarations, NumberFailuresAreTheProgramsOwn) {
  // The three overflows arise at different steps: reading the number, narrowing it to single
  // precision, and working out the level. Each ends the whole reading, unlike a skip.
  EXPECT_EQ(FailureOfReading("#declare N = rgb 1e400;"), kOverflow);  // beyond the double range
  EXPECT_EQ(FailureOfReading("#declare N = rgb 1e39;"), kOverflow);   // beyond the single range
  EXPECT_EQ(FailureOfReading("#declare N = rgb <-600, 0, 0>;"), kOverflow);  // level 37800
  // A float never made into a colour is not converted.
  EXPECT_EQ(FailureOfReading("#declare Big = 1e300 * 1e300;"), 0);
  // Declaring a known name again stays within the table's bound.
  ReaderLimits two;
  // The bound is on distinct names: A, B and A again make two, while C would be the third.
  two.mostNames = 2;
  EXPECT_EQ(FailureOfReading("#declare A = 1; #declare B = rgb 1; #declare A = rgb 0;", two), 0);
  EXPECT_EQ(FailureOfReading("#declare A = 1; #declare B = rgb 1; #declare C = rgb 0;", two),
            kOutOfMemory);
}

// Skips are named with their reasons; what is no colour is counted by kind.
TEST(PovrayDeclarations, Summary) {
  EXPECT_EQ(Reading("").reader->Summary(),
            "0 declarations loaded, 0 declaration-like lines skipped; file read: MAIN.POV");
  EXPECT_EQ(Reading("#declare A = rgb 1;\n#declare Colors_Inc_Temp = version;").reader->Summary(),
            "1 declaration loaded, 0 declaration-like lines skipped; 1 float passed over; "
            "file read: MAIN.POV");
  EXPECT_EQ(Reading("#declare A = rgb 1;\n#declare Colors_Inc_Temp = version;\n"
                    "#declare B = Nowhere;\n#declare = 1;\n#declare C = 1;\n#include \"d.inc\"\n"
                    "#declare E = Gone;\n#declare F = X;",
                    {{"d.inc", "#declare D = 1;"}})
                .reader->Summary(),
            "1 declaration loaded, 4 declaration-like lines skipped "
            "(line 3 B: unknown name 'Nowhere'; line 4: no name after #declare; "
            "line 7 E: unknown name 'Gone'; 1 more); 3 floats passed over; "
            "files read: MAIN.POV, d.inc");
  EXPECT_EQ(Reading("#declare I = 0; #while (I < 1234) #declare I = I + 1; #end\n"
                    "#declare V = <1, 2>; #declare W = x; #declare S = \"s\";\n"
                    "#declare T = texture { pigment { rgb 1 } }\n#declare N = array[2] { 1, 2 }\n"
                    "#declare O = sphere { 0, 1 } #declare P = box { 0, 1 }")
                .reader->Summary(),
            "0 declarations loaded, 0 declaration-like lines skipped; 1,235 floats, "
            "2 vectors, 1 string, 1 array without colours and 3 objects passed over; "
            "file read: MAIN.POV");
}

// The standard sRGB curve, worked out in single precision as POV-Ray does.
TEST(DecodeSrgb, StandardTransferFunction) {
  EXPECT_EQ(DecodeSrgb(0), 0);
  EXPECT_EQ(DecodeSrgb(1), 1);
  // The threshold itself belongs to the straight piece, value / 12.92. The exact comparison holds
  // only if the division is done in single precision.
  EXPECT_EQ(DecodeSrgb(0.04045), 0.04045f / 12.92f);
  EXPECT_FLOAT_EQ(static_cast<float>(DecodeSrgb(0.5)), 0.21404114048223255f);
  EXPECT_LT(DecodeSrgb(0.04045), DecodeSrgb(0.0405));  // the two pieces meet
}

}  // namespace
}  // namespace tintdeck::povray::testing
