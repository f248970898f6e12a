// Directives, macros and arrays: which colours show, in which order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading.hpp"

namespace tintdeck::povray::testing {
namespace {

struct Case {
  std::string text;
  std::vector<std::string> shown;  // the names handed on, in order
};

TEST(PovrayDirectives, WhatShowsAndInWhichOrder) {
  const Case cases[] = {
      {"#if (version >= 3.7) #declare A = rgb 1; #else #declare B = rgb 1; #end", {"A"}},
      {"#if (0) #declare A = rgb 1; #elseif (1) #declare B = rgb 1; #else #declare C = rgb 1; "
       "#end",
       {"B"}},
      {"#if (0) #if (1) #declare A = rgb 1; #end #declare B = rgb 1; #end #declare C = rgb 1;",
       {"C"}},
      {"#declare X = 1; #ifdef (X) #declare A = rgb 1; #end #ifndef (Y) #declare B = rgb 1; #end",
       {"A", "B"}},
      {"#declare X = 1; #undef X #ifdef (X) #declare A = rgb 1; #end", {}},
      // A case runs on into the next until #break.
      {"#switch (2) #case (1) #declare A = rgb 1; #case (2) #declare B = rgb 1; "
       "#case (3) #declare C = rgb 1; #break #case (4) #declare D = rgb 1; #else "
       "#declare E = rgb 1; #end",
       {"B", "C"}},
      {"#switch (5) #range (1, 3) #declare A = rgb 1; #break #else #declare E = rgb 1; #end",
       {"E"}},
      // A loop that declares a name again shows each value.
      {"#declare I = 0; #while (I < 3) #declare C = rgb I / 2; #declare I = I + 1; #end",
       {"C", "C", "C"}},
      {"#for (J, 1, 2, 0.5) #declare C = rgb J / 4; #end", {"C", "C", "C"}},
      {"#for (J, 3, 1) #declare C = rgb J / 4; #end", {}},
      {"#for (J, 3, 1, -1) #declare C = rgb J / 4; #end", {"C", "C", "C"}},
      {"#declare I = 0; #while (1) #declare I = I + 1; #if (I > 2) #break #end "
       "#declare C = rgb 1; #end",
       {"C", "C"}},
      // A macro's own temporaries do not show; its #declare does, and the
      // value it gives does where it is declared.
      {"#macro M(X) #local T = rgb X; #declare G = rgb X; T #end #declare C = M(0.5);", {"G", "C"}},
      {"#local L = rgb 1;", {"L"}},
      {"#macro V() <1, 2, 3> #end #declare W = V() * 2; #declare C = rgb V() / 6;", {"C"}},
      {"#declare P = array[3] { rgb 1, rgb 0.5, 0.2 };", {"P[0]", "P[1]"}},
      {"#declare P = array[2][2] { { rgb 1, rgb 0 }, { 1, rgb 0.5 } };",
       {"P[0][0]", "P[0][1]", "P[1][1]"}},
      {"#declare P = array[3]; #declare P[2] = rgb 1; #declare Q = P[2] * 0.5;", {"P[2]", "Q"}},
      {"#declare S = \"x\"; sphere { 0, 1 #declare In = rgb 1; } #declare After = rgb 0;",
       {"In", "After"}},
      {"#debug \"a\" #warning concat(\"b\", str(1, 0, 2)) #declare A = rgb 1;", {"A"}},
      {"#declare A = rgb 1; #error \"stop\" #declare B = rgb 1;", {"A"}},
      {"#default { texture { pigment { rgb 1 } } } #declare A = rgb 1;", {"A"}},
  };
  for (const Case& c : cases) {
    const Reading reading(c.text);
    EXPECT_EQ(reading.Names(), c.shown) << c.text << "\n" << reading.Notes();
  }
}

TEST(PovrayDirectives, MacroParametersAsPovRayPassesThem) {
  // A bare name is the caller's own: what the macro assigns to it, the
  // caller sees; anything else is a value.
  const Reading reading(
      "#macro Inc(A) #local A = A + 1; #end\n"
      "#declare K = 1; Inc(K) #declare C = rgb K / 4;\n"
      "#declare D = rgb 0.5; Inc(K + 0) #declare E = rgb K / 4;\n");
  ASSERT_EQ(reading.Names(), (std::vector<std::string>{"C", "D", "E"}));
  EXPECT_EQ(reading.colours[0].red, 0.5f);
  EXPECT_EQ(reading.colours[2].red, 0.5f);
}

// Issue: a macro's value that was its parameter's name, met as another
// call's argument, was taken for a name of the caller's, which it is not:
// the declaration vanished, neither loaded nor skipped.
TEST(PovrayDirectives, AMacroCallAsAnotherCallsArgument) {
  for (int depth = 2; depth <= 5; ++depth) {
    std::string calls = "rgb <1, 0.5, 0.25>";
    for (int i = 0; i < depth; ++i) calls = "M(" + calls + ")";
    const Reading reading("#macro M(A) A #end\n#declare V = " + calls + ";\n");
    ASSERT_EQ(reading.Names(), (std::vector<std::string>{"V"})) << calls;
    EXPECT_EQ(reading.colours[0].green, 0.5f);
    EXPECT_EQ(reading.colours[0].blue, 0.25f);
  }
  // A name of the caller's, passed on through two calls, is still its own.
  const Reading byName(
      "#macro Inc(A) #local A = A + 1; #end\n#macro Pass(B) Inc(B) #end\n"
      "#declare K = 1; Pass(K) #declare C = rgb K / 4;\n");
  ASSERT_EQ(byName.Names(), (std::vector<std::string>{"C"}));
  EXPECT_EQ(byName.colours[0].red, 0.5f);
}

// The macros of Debian's colors.inc, through the macros themselves.
TEST(PovrayDirectives, ColourMacrosOfColorsInc) {
  DiskFileSource disk;
  PovrayReader reader(disk, {TINTDECK_POVRAY_INCLUDES});
  std::vector<ParseResult> colours;
  reader.Read("MAIN.POV",
              "#include \"colors.inc\"\n"
              "#declare H = CHSV2RGB(<120, 1, 1>);\n"
              "#declare L = CHSL2RGB(<240, 1, 0.25>);\n"
              "#declare Back = CRGB2HSV(rgb <0.5, 0.25, 0.125>);\n",
              [&](const ParseResult& r) { colours.push_back(r); });
  ASSERT_EQ(colours.size(), 133u) << reader.Summary();
  const ParseResult& h = colours[130];
  EXPECT_EQ(h.name, "H");
  EXPECT_EQ(h.red, 0);
  EXPECT_EQ(h.green, 1);
  EXPECT_EQ(h.blue, 0);
  const ParseResult& l = colours[131];
  EXPECT_EQ(l.name, "L");
  EXPECT_EQ(l.blue, 0.5f);
  const ParseResult& back = colours[132];
  EXPECT_EQ(back.name, "Invalid RGB value: Back");  // a hue of 20 degrees is no level
  EXPECT_EQ(back.alpha, 0);
}

TEST(PovrayDirectives, WhatIsNeverRunIsPassedOverWithANote) {
  const Reading reading(
      "#fopen F \"out.txt\" write\n#write (F, \"x\")\n#read (F, V)\n#fclose F\n"
      "#declare A = rgb 1;\n#error \"the end\"\n");
  EXPECT_EQ(reading.Names(), (std::vector<std::string>{"A"}));
  EXPECT_TRUE(reading.source.asked.empty());
  EXPECT_EQ(reading.Notes(),
            "MAIN.POV line 1: #fopen is never run here, passed over\n"
            "MAIN.POV line 2: #write is never run here, passed over\n"
            "MAIN.POV line 3: #read is never run here, passed over\n"
            "MAIN.POV line 4: #fclose is never run here, passed over\n"
            "reading ended, #error at MAIN.POV line 6: 'the end'\n");
}

}  // namespace
}  // namespace tintdeck::povray::testing
