// A condition that cannot be worked out (an object's shape, a name not
// known) passes its whole construct over with one note: no branch runs, a
// loop ends, the blocks stay balanced and what follows reads on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading.hpp"

namespace tintdeck::povray::testing {
namespace {

struct Passed {
  std::string text;
  std::vector<std::string> names;  // shown, in order
  bool noted = true;               // a branch run before it leaves it unread
};

TEST(PovrayConditions, AConstructWhoseConditionCannotBeWorkedOutIsPassedOver) {
  const std::string ball = "#declare O = sphere { 0, 1 }\n";
  const Passed passed[] = {
      {"#if (inside(O, 0)) #declare A = rgb 0.5; #else #declare A = rgb 0.25; #end\n"
       "#declare B = rgb 1;",
       {"B"}},
      {"#if (0) #declare A = rgb 1; #elseif (inside(O, 0)) #declare A = rgb 0.5;\n"
       "#else #declare A = rgb 0.25; #end #declare B = rgb 1;",
       {"B"}},
      {"#if (1) #declare A = rgb 1; #elseif (inside(O, 0)) #declare A = rgb 0.5; #end\n"
       "#declare B = rgb 1;",
       {"A", "B"},
       false},
      {"#while (inside(O, 0)) #declare A = rgb 1; #end #declare B = rgb 1;", {"B"}},
      // A loop whose condition is given up in a later round ends there.
      {"#macro Going() #if (I < 2) 1 #else trace(O, 0, x).x #end #end\n"
       "#declare I = 0; #while (Going()) #declare A = rgb I; #declare I = I + 1; #end\n"
       "#declare B = rgb 1;",
       {"A", "A", "B"}},
      {"#for (I, 0, max_extent(O).x) #declare A = rgb 1; #end #declare B = rgb 1;", {"B"}},
      {"#switch (inside(O, 0)) #case (1) #declare A = rgb 1; #break #else #declare A = rgb 0;\n"
       "#end #declare B = rgb 1;",
       {"B"}},
      {"#switch (1) #case (inside(O, 0)) #declare A = rgb 1; #break #else #declare A = rgb 0;\n"
       "#end #declare B = rgb 1;",
       {"B"}},
      // Given up inside a macro the condition calls: the macro is left.
      {"#macro M() (1 + inside(O, 0)) #end #if (M()) #declare A = rgb 1; #end #declare B = rgb 1;",
       {"B"}},
      {"#if (Unknown < 1) #if (1) #declare A = rgb 1; #end #else #declare A = rgb 0; #end\n"
       "#declare B = rgb 1;",
       {"B"}},
      {"#declare I = 0; #while (I < 3) #if (inside(O, <I, 0, 0>)) #declare A = rgb 1; #end\n"
       "#declare I = I + 1; #declare R = rgb I / 3; #end #declare B = rgb 1;",
       {"R", "R", "R", "B"}},
  };
  for (const Passed& p : passed) {
    const Reading reading(ball + p.text + "\n");
    EXPECT_EQ(reading.Names(), p.names) << p.text;
    const std::string notes = reading.Notes();
    EXPECT_EQ(notes.find("its condition cannot be worked out") != std::string::npos, p.noted)
        << p.text << "\n"
        << notes;
    EXPECT_EQ(notes.find("with no #if open"), std::string::npos) << p.text << "\n" << notes;
    EXPECT_EQ(notes.find("with nothing open"), std::string::npos) << p.text << "\n" << notes;
  }
}

// One note for the directive, however often a loop meets it, naming the
// file, the line and why.
TEST(PovrayConditions, OneNoteNamesTheDirectiveAndWhy) {
  const Reading reading(
      "#declare O = sphere { 0, 1 }\n#declare I = 0;\n#while (I < 1000)\n"
      "  #if (inside(O, <I, 0, 0>)) #declare A = rgb 1; #end\n  #declare I = I + 1;\n#end\n"
      "#declare Done = rgb 1;\n");
  EXPECT_EQ(reading.Names(), (std::vector<std::string>{"Done"}));
  EXPECT_EQ(reading.Notes(),
            "MAIN.POV line 4: #if passed over, its condition cannot be worked out: inside needs "
            "an object's shape, which is not modelled\n");
}

}  // namespace
}  // namespace tintdeck::povray::testing
