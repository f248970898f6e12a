// Values compiled where a loop or a macro reads them again give what reading
// their tokens gives: the same colours, notes, counts and work, however the
// names change under them (a float that becomes a vector, a macro
// redefined, a parameter given by name, a function refusing its value after
// a random draw).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading.hpp"

namespace tintdeck::povray::testing {
namespace {

struct Outcome {
  std::vector<std::string> colours;
  std::string notes;
  std::string summary;
  int64_t work = 0;
};

Outcome Read(const std::string& text, bool compiled) {
  ReaderLimits limits;
  limits.mostWork = 1'000'000;
  limits.compileValues = compiled;
  const Reading reading(text, {}, limits);
  Outcome outcome;
  for (const ParseResult& colour : reading.colours) {
    char terms[160];
    std::snprintf(terms, sizeof terms, " %.9g %.9g %.9g %.9g %.9g line %d", colour.red,
                  colour.green, colour.blue, colour.alpha, colour.transmit,
                  static_cast<int>(colour.line));
    outcome.colours.push_back(colour.name + terms);
  }
  outcome.notes = reading.Notes();
  outcome.summary = reading.reader->Summary();
  outcome.work = reading.reader->Work();
  return outcome;
}

TEST(CompiledValues, GiveWhatReadingTheTokensGives) {
  const std::vector<std::string> programs = {
      // The benchmark's loops, a few rounds.
      "#declare S = 0; #declare I = 0;\n#while (I < 20)\n  #declare S = S + sin(I) * 0.5;\n"
      "  #declare I = I + 1;\n#end\n#declare Done = rgb <S - floor(S), 0.5, 0.25>;\n",
      "#macro Mix(A, B, T) (A*(1-T) + B*T) #end\n#declare Acc = <0, 0, 0>;\n#declare K = 0;\n"
      "#while (K < 9)\n  #declare Acc = Acc + Mix(<1,0,0>, <0,0,1>, K/9);\n"
      "  #declare K = K + 1;\n#end\n#declare Mixed = rgb Acc / 9;\n",
      // A float that becomes a vector, then a colour, then a string.
      "#declare V = 1; #declare I = 0;\n#while (I < 6)\n  #declare W = V * 2 + I;\n"
      "  #switch (I) #case (2) #declare V = <1, 2, 3>; #break #case (3) #declare V = rgb 0.5;"
      " #break #case (4) #declare V = \"s\"; #break #end\n  #declare C = rgb W;\n"
      "  #declare I = I + 1;\n#end\n",
      // A macro redefined between rounds, and one that becomes a float.
      "#macro F(X) (X + 1) #end\n#declare I = 0; #declare T = 0;\n#while (I < 5)\n"
      "  #declare T = T + F(I);\n  #if (I = 2) #macro F(X) (X * 10) #end #end\n"
      "  #if (I = 3) #undef F #declare F = 7; #end\n  #declare I = I + 1;\n#end\n"
      "#declare R = rgb T / 100;\n",
      // A parameter given by name, assigned by the macro, and a #local.
      "#macro Bump(N) #declare N = N + 1; #local L = N * 2; #declare Seen = L; #end\n"
      "#declare C = 0;\n#while (C < 4) Bump(C) #end\n#declare Out = rgb <C, Seen, 0> / 10;\n",
      // rand drawn, then a function refusing: the draw is taken back, and the
      // declaration is skipped as reading it skips it.
      "#declare S = seed(7); #declare I = 0;\n#while (I < 4)\n"
      "  #declare X = rand(S) + sqrt(I - 2);\n  #declare Y = rand(S);\n  #declare I = I + 1;\n"
      "#end\n#declare Last = rgb <Y, rand(S), 0>;\n",
      // A grey of a float keeps the terms the float was picked from.
      "#declare V = <0.2, 0.4, 0.6>; #declare I = 0;\n#while (I < 3)\n  #declare P = V.x;\n"
      "  #declare Q = P * 1;\n  #declare G = Q.gray;\n  #declare I = I + 1;\n#end\n"
      "#declare Grey = rgb G;\n",
      // Comparisons, logic, choices, min and max, division by zero, version.
      "#declare I = 0; #declare A = 0;\n#while (I <= 6 & !(I = 7))\n"
      "  #declare A = A + (I >= 3 ? max(I, 2, 4) : min(I, 1)) - !I + 1 / (I - 3);\n"
      "  #declare B = (I != 2) | (version > 3.5);\n  #declare I = I + 1;\n#end\n"
      "#declare Z = rgb <A, B, 0>;\n",
      // Nested loops, a macro reading its caller's names, and a deep macro chain.
      "#macro G(X) (X + Outer) #end\n#macro H(X) G(G(X)) * 2 #end\n#declare Outer = 0;\n"
      "#while (Outer < 3)\n  #declare Inner = 0;\n  #while (Inner < 3)\n"
      "    #declare Sum = H(Inner) + 1;\n    #declare Inner = Inner + 1;\n  #end\n"
      "  #declare Outer = Outer + 1;\n#end\n#declare Last = rgb Sum / 100;\n",
      // Arguments given as values, by name and as elements; a colour given,
      // rounded at the macro's door; a macro inside an argument.
      "#macro Shade(Base, K) (Base * (0.6 + 0.4 * K)) #end\n#macro Two() 2 #end\n"
      "#macro Count(N) #declare N = N + 1; #end\n#declare Arr = array[2] {1, 2}\n"
      "#declare S = seed(3); #declare I = 0; #declare C = rgb <0.3, 0.2, 0.1>;\n"
      "#while (I < 5)\n  #declare K = rand(S);\n  #declare P = Shade(C, K) + Shade(I * 4, Two());\n"
      "  #declare Q = Shade(Arr[1], I);\n  Count(I)\n#end\n#declare Last = P + Q;\n",
      // A declaration read where values already nest as deep as the reader
      // goes: skipped both ways.
      "#macro M()#if(M()#end#declare I=0;#end(M()M()",
      // Arguments that cannot be read, found by the fuzzer: the tokens
      // after them are read the same way both ways.
      "#macro M() #end\nM(i]\n#macro N(A, B) #end\nN(1, j] #declare C = rgb 1;\n",
      // A runaway loop, ended by the bound at the same colour both ways.
      "#declare A = array[3] {1, 2, 3}\n#while (1) #declare B = A; #declare C = rgb 1; #end\n",
      // A declaration ending a macro's body without a ';': the look past it
      // ends the macro before the name is stored, in the caller's scope.
      "#macro M() #local X = 0; #declare X = X + 1 #end\n#declare X = 10; #declare I = 0;\n"
      "#while (I < 4) M() #declare I = I + 1; #end\n#declare Out = rgb X / 20;\n",
      // A colour made in a loop, and a vector of five terms.
      "#declare I = 0;\n#while (I < 3)\n  #declare C = <I, 1, 0, 0, 0> / 4;\n"
      "  #declare D = C + 1;\n  #declare I = I + 1;\n#end\n",
  };
  for (const std::string& program : programs) {
    const Outcome read = Read(program, false);
    const Outcome compiled = Read(program, true);
    EXPECT_EQ(compiled.colours, read.colours) << program;
    EXPECT_EQ(compiled.notes, read.notes) << program;
    EXPECT_EQ(compiled.summary, read.summary) << program;
    // A reading ended by the bound may pass it by a few steps more one way.
    if (read.work <= 1'000'000) {
      EXPECT_EQ(compiled.work, read.work) << program;
    }
  }
}

TEST(CompiledValues, ALoopOfAMillionRoundsEndsAtTheSameBoundOfWork) {
  ReaderLimits limits;
  limits.mostWork = 100'000;
  const std::string loop = "#declare I = 0;\n#while (1)\n  #declare I = I + 1;\n#end\n";
  const Reading compiled(loop, {}, limits);
  limits.compileValues = false;
  const Reading read(loop, {}, limits);
  EXPECT_EQ(compiled.Notes(), "reading ended, the file takes more than 100000 steps to read\n");
  EXPECT_EQ(compiled.Notes(), read.Notes());
  EXPECT_EQ(compiled.reader->Work(), read.reader->Work());
}

}  // namespace
}  // namespace tintdeck::povray::testing
