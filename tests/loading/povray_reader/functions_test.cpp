// User functions, the string functions, seed and rand, against what Debian's
// POV-Ray 3.7 gives for the same text (its #debug of each value).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading.hpp"

namespace tintdeck::povray::testing {
namespace {

// A scene text and the three channels that the last colour it declares must have.
struct Case {
  std::string text;  // declares C
  float red, green, blue;
};

// Reads each text with a reader of its own, so no name declared by one case is known to the next.
void ExpectColours(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Reading reading(c.text + "\n");
    // back() below needs at least one colour. The ASSERT returns from this function alone: the
    // cases after the failing one are not run, but the calling test goes on.
    ASSERT_FALSE(reading.colours.empty()) << c.text << "\n" << reading.reader->Summary();
    const ParseResult& r = reading.colours.back();
    EXPECT_EQ(r.name, "C") << c.text;
    // Exact equality, not a tolerance: a change in the order or the precision of the arithmetic
    // can fail a case.
    EXPECT_EQ(r.red, c.red) << c.text;
    EXPECT_EQ(r.green, c.green) << c.text;
    EXPECT_EQ(r.blue, c.blue) << c.text;
  }
}

// Where one number holds many results, each has its own power of ten, so a wrong digit tells which
// operator failed: F(1, 2) in the row of comparisons is 1 + 100 + 10000 + 1e6 + 1e7 = 11010101,
// and divided by 1e8 that is 0.11010101.
TEST(PovrayFunctions, UserFunctionsAsPovRayRunsThem) {
  // Some rows worked out: 3 > 2 > 1 is (3 > 2) > 1, so 1 > 1, which is 0. F(2.5) adds i*i for 1
  // and 2, which is 5, and the product 24, giving 29. In G the index a hides the parameter a, so
  // G(10) is 6, plus 0 for the empty sum, plus 1 for the empty product. int(1e10) does not fit and
  // becomes -2147483648, so the quotient is 1.
  ExpectColours({
      {"#declare F = function(x) { x*2 } #declare C = rgb F(0.25);", 0.5f, 0.5f, 0.5f},
      // function { } takes x, y and z; u and v are x and y.
      {"#declare F = function { x + 10*y + 100*z } #declare G = function { u + 10*v }\n"
       "#declare C = rgb <F(1, 2, 3), G(1, 2, 3), 0> / 1000;",
       0.321f, 0.021f, 0},
      // | is looser than &, comparisons are looser than + and go left to right.
      {"#declare F = function(a, b) { (a<b) + (a=b)*10 + (a!=b)*100 + (a>=b)*1000 + (a<=b)*10000"
       " + (a>b)*100000 + (a&b)*1e6 + (a|b)*1e7 }\n"
       "#declare C = rgb <F(1, 2), F(2, 2), F(0, 2)> / 1e8;",
       0.11010101f, 0.11011010f, 0.10010101f},
      {"#declare F = function(a) { 1 | 1 & 0 } #declare G = function(a) { 3 > 2 > 1 }\n"
       "#declare H = function(a) { 1 < 2 < 3 } #declare C = rgb <F(0), G(0), H(0)>;",
       1, 0, 1},
      {"#declare F = function(a) { sum(i, 1, a, i*i) + prod(j, 1, 4, j) }\n"
       "#declare G = function(a) { sum(a, 1, 3, a) + sum(i, 3, 1, i) + prod(i, 3, 1, i) }\n"
       "#declare C = rgb <F(3), F(2.5), G(10)> / 100;",
       0.38f, 0.29f, 0.07f},
      {"#declare F = function(a) { mod(-7.5, 2) + 100*div(7, 2) } #declare C = rgb F(0) / 1000;",
       0.2985f, 0.2985f, 0.2985f},
      // int and div convert as the renderer's C does; a name stands for its
      // value where the function is declared.
      {"#declare K = 1; #declare F = function(a) { int(a) / -2147483648 + a*K } #declare K = 2;\n"
       "#declare C = rgb <F(1e10) - 1e10, F(0.5), 1>;",
       1, 0.5f, 1},
      // Functions call functions; a function is copied by its name.
      {"#declare F = function(a) { a*a } #declare G = function(a, b) { F(a) + F(b) / 2 }\n"
       "#declare H = G; #declare C = rgb <H(0.5, 1), G(0, 0.5), F(0.9)>;",
       0.75f, 0.125f, 0.81f},
      {"#declare F = function(a) { select(a, -a, 0, a) + max(a, 0.2, 0.1) + min(a, 2) + x }\n"
       "#declare C = rgb <F(-0.25), F(0), F(0.25)>;",
       0.2f, 0.2f, 0.75f},
      {"#declare F = function(a) { pow(a, 3) - sqrt(a) + exp(ln(a)) + log(100) - 2 + pi*0 }\n"
       "#declare C = rgb <F(1), F(0.25), abs(-0.5)>;",
       1, -0.234375f, 0.5f},
      // The L*a*b* curve's inverse, as a newer colors.inc declares it.
      {"#declare CLab2RGB_f = function(x) { select(x-6/29, (108/841)*(x-4/29), pow(x,3)) }\n"
       "#declare C = rgb <CLab2RGB_f(0.1), CLab2RGB_f(6/29), CLab2RGB_f(0.9)>;",
       static_cast<float>((108.0 / 841) * (0.1 - 4.0 / 29)),
       static_cast<float>(6.0 / 29 * (6.0 / 29) * (6.0 / 29)), static_cast<float>(0.9 * 0.9 * 0.9)},
  });
}

// A text whose X must be skipped, and the exact reason kept for it. The reason may name something
// other than X: where X calls F wrongly, it names F.
struct Refused {
  std::string text;  // declares X, then After
  std::string why;
};

// Some refusals come as the function is declared, as with a / 0, others when it is called, as with
// F given two values.
TEST(PovrayFunctions, WhatIsNotModelledIsSkippedWithItsReason) {
  const Refused refused[] = {
      {"#declare F = function(a) { a } #declare X = rgb F(1, 2);",
       "too many values for the function 'F'"},
      {"#declare F = function { x } #declare X = rgb F(1, 2);",
       "too few values for the function 'F'"},
      {"#declare P = function { pigment { rgb 1 } } #declare X = P(0, 0, 0);",
       "'P' is a function of a pigment, which is not modelled"},
      {"#declare S = function { spline { linear_spline 0, <0, 0, 0> 1, <1, 1, 1> } }\n"
       "#declare X = rgb S(0.5).x;",
       "'S' is a function of a spline, which is not modelled"},
      {"#declare f_i = function { internal(1) } #declare F = function { f_i(x, y, z) }\n"
       "#declare X = rgb F(0, 0, 0);",
       "'F' is one of the renderer's internal functions, which is not modelled"},
      {"#declare X = function(a) { a > 1 ? 5 : 6 }", "unexpected '?' in a function"},
      {"#declare X = function(a) { a / 0 }", "a division by zero"},
      {"#declare X = function(a) { --a }", "two signs in a row in a function"},
      {"#declare X = function(t) { t }", "a keyword of the language as a function's parameter"},
      {"#declare V = <1, 2, 3>; #declare X = function(a) { a * V }",
       "'V' is not a float, which a function needs"},
      {"#declare X = rgb vturbulence(2, 0.5, 6, <1, 2, 3>);",
       "vturbulence needs the renderer's noise, which is not modelled"},
      {"#declare O = sphere { 0, 1 } #declare X = rgb inside(O, <0, 0, 0>);",
       "inside needs an object's shape, which is not modelled"},
      {"#declare X = rgb rand(0);", "rand of a stream no seed() made"},
      {"#declare X = rgb strlen(chr(256));", "chr of a code outside 0 to 255"},
      {"#declare X = rgb strlen(substr(\"hello\", 4, 3));", "substr outside its string"},
  };
  for (const Refused& r : refused) {
    const Reading reading(r.text + "\n#declare After = rgb 1;\n");
    // The whole list is compared: After shows that the reading went on, and neither X nor a setup
    // declaration such as V may have handed on a colour.
    EXPECT_EQ(reading.Names(), (std::vector<std::string>{"After"})) << r.text;
    bool found = false;
    // The skip may stand in either record, the first ones or the last one. Name and reason must
    // match on the same skip, so the right reason under another name does not count.
    for (const SkippedDeclaration& skip : reading.reader->FirstSkipped()) {
      found |= skip.name == "X" && skip.why == r.why;
    }
    if (reading.reader->LastSkipped().name == "X")
      found |= reading.reader->LastSkipped().why == r.why;
    EXPECT_TRUE(found) << r.text << "\n" << reading.reader->Summary();
  }
}

// rand() of seed(n) in POV-Ray's own sequence: each seed as the renderer's
// int conversion makes it, values as POV-Ray prints them to six places.
TEST(PovrayFunctions, SeedAndRandGivePovRaysSequence) {
  // The seed is text spliced into the scene, so converting it to an int is the reader's work and
  // not the C++ compiler's.
  struct Draw {
    std::string seed;
    double first;
  };
  // 1.7 drops its fraction and draws as 1 does. 4294967297 does not wrap round to 1: it is beyond
  // an int, as 1e12 is, and both draw 0.500003. 2147483647.9 still fits once its fraction is
  // dropped.
  const Draw draws[] = {{"1", 0.421993},    {"1.7", 0.421993},         {"-1", 0.578013},
                        {"0", 0.000003},    {"4294967297", 0.500003},  {"-2.5", 0.156023},
                        {"1e12", 0.500003}, {"2147483647.9", 0.078013}};
  for (const Draw& d : draws) {
    const Reading reading("#declare C = rgb rand(seed(" + d.seed + "));\n");
    ASSERT_EQ(reading.colours.size(), 1u) << d.seed;
    // Half a unit of the sixth decimal place, where the table's values are rounded.
    EXPECT_NEAR(reading.colours[0].red, d.first, 5e-7) << d.seed;
  }
  // seed(1)'s stream drawn in turn with another, as POV-Ray's #debug gave
  // them to twenty places.
  const Reading reading(
      "#declare S = seed(1); #declare T = seed(1);\n"
      "#declare C1 = rgb <rand(S), rand(T), rand(S)>;\n"
      "#declare C2 = rgb <rand(S), rand(S), rand(0)>;\n");
  ASSERT_EQ(reading.colours.size(), 2u);
  EXPECT_EQ(reading.colours[0].red, static_cast<float>(0.42199287526821549488));
  // T began from the same seed, so its first draw equals S's first. Drawing from it leaves S
  // alone: the blue below is S's second value.
  EXPECT_EQ(reading.colours[0].green, static_cast<float>(0.42199287526821549488));
  EXPECT_EQ(reading.colours[0].blue, static_cast<float>(0.48712119820693533523));
  EXPECT_EQ(reading.colours[1].red, static_cast<float>(0.66589621563113676750));
  EXPECT_EQ(reading.colours[1].green, static_cast<float>(0.97573190507845297681));
  // rand(0) draws from S, the stream of the first seed(), so this is S's fifth value. From T it
  // would be the second, 0.487.
  EXPECT_EQ(reading.colours[1].blue, static_cast<float>(0.36548153924883380883));
}

// Each string as POV-Ray 3.7 writes it.
TEST(PovrayFunctions, StringsAsPovRayWritesThem) {
  struct Written {
    std::string expression;
    std::string text;
  };
  // A negative length pads with zeros: 1.50 is four characters, so -8 puts four zeros before it.
  // Ties go to the even digit, 2.5 to 2 and 3.5 to 4. vstr writes two components even when asked
  // for one. 0.123456 of a day is 10666.6 seconds, 46.6 past the minute, so %S gives 47.
  const Written written[] = {
      {"str(1.5, -8, 2)", "00001.50"},
      {"str(-1.5, -8, 2)", "-0001.50"},
      {"str(2.5, 0, 0)", "2"},
      {"str(3.5, 0, 0)", "4"},
      {"str(1/3, 0, -1)", "0.333333"},
      {"str(1/3, 3.9, 2.9)", "0.33"},
      {"str(1/3, 0, 20)", "0.33333333333333331483"},
      {"str(1/3, 0, 400)", "0.333333333333333314829616256247390992939472198486328125"},
      {"str(1e-5, 0, 300)",
       "1.0000000000000000818030539140313095458623138256371021270751953125e-05"},
      {"str(1e300, 0, 10)", "1e+300"},
      {"str(1e300, 0, 300)", "<invalid>"},
      {"str(1/3, 300, 5)", "<invalid>"},
      {"vstr(5, <1, 2, 3>, \",\", 0, 1)", "1.0,2.0,3.0,0.0,0.0"},
      {"vstr(5, 0.5, \",\", 0, 1)", "0.5,0.0,0.0,0.0,0.0"},
      {"vstr(1, <1, 2, 3>, \",\", 0, 1)", "1.0,2.0"},
      {"vstr(3, <1, 2, 3>, \"\", -4, -1)", "1.0000002.0000003.000000"},
      {"concat(strupr(\"aBc\"), strlwr(\"AbC\"))", "ABCabc"},
      {"substr(\"hello\", 2, 3)", "ell"},
      {"substr(\"hello\", 2.7, 1.9)", "e"},
      {"substr(\"hello\", 0, 3)", ""},
      {"concat(\"a\", chr(0), chr(65.9))", "aA"},
      {"datetime(0)", "2000-01-01 00:00:00Z"},
      {"datetime(0.5, \"%H:%M %j\")", "12:00 001"},
      {"datetime(-1)", "1999-12-31 00:00:00Z"},
      {"datetime(9000.123456, \"%S %%\")", "47 %"},
      {"datetime(0, \"%c|%s|%U|%Z|%q\")", "Sat Jan  1 00:00:00 2000|946684800|00||%q"},
      {"input_file_name", "MAIN.POV"},
  };
  for (const Written& w : written) {
    // The comparison runs inside the scene, and the name that comes out is the answer. The
    // expected text goes between the quotes unescaped, so a row must not hold a quote or a
    // backslash in it.
    const Reading reading("#if (strcmp(" + w.expression + ", \"" + w.text +
                          "\") = 0) #declare Same = rgb 1; #else #declare Differs = rgb 1; #end\n");
    EXPECT_EQ(reading.Names(), (std::vector<std::string>{"Same"})) << w.expression;
  }
}

TEST(PovrayFunctions, NumbersOfStringsAndBits) {
  // strcmp gives the difference of the first characters that differ, the end of a string counting
  // as 0: 66 - 97 = -31 for B and a, 99 - 0 = 99 for abc and ab. The weight 2 on the second
  // defined() of each pair keeps the answers apart: a sum of 1 means the first is defined and the
  // second is not.
  ExpectColours({
      // A string's escapes are its characters.
      {R"(#declare C = rgb <strlen("a\tb"), strlen("\\"), strlen("\u0041")> / 4;)", 0.75f, 0.25f,
       0.25f},
      {R"(#declare C = rgb <asc("\u0041"), strlen("\n\r\a\b\f\v"), strlen("\"") + strlen("\'")> / 100;)",
       0.65f, 0.06f, 0.02f},
      {"#declare C = rgb <strcmp(\"a\", \"c\"), strcmp(\"abc\", \"ab\"), strcmp(\"B\", \"a\")> / "
       "100;",
       -0.02f, 0.99f, -0.31f},
      {"#declare C = rgb (<val(\"0x10\"), val(\" 12\"), val(\"-.5e-1\")> + <asc(\"\"), "
       "asc(\"ab\"), 0>) / 200;",
       0.08f, 0.545f, -0.00025f},
      {"#declare C = rgb <bitwise_and(12, 10), bitwise_or(1, 2, 4), bitwise_xor(-1, 0)> / 8;", 1,
       0.875f, -0.125f},
      {"#declare C = rgb <bitwise_or(pow(2, 40), 1) / -2147483647, bitwise_and(-2.5, -1) / 8, "
       "bitwise_or(7) / 8>;",
       1, -0.25f, 0.875f},
      {"#declare A = array[3]; #declare A[0] = 1; #macro M() 1 #end #declare K = 1;\n"
       "#declare C = rgb <defined(A[0]) + defined(A[1]) * 2, defined(M) + defined(pi) * 2, "
       "defined(K) + defined(Unknown) * 2>;",
       1, 1, 1},
  });
  // val reads as strtod reads, whatever follows the number; nan is equal to
  // itself, POV-Ray's = asking only that two values be not more than 1e-10
  // apart.
  const Reading read(
      "#if (val(\"1e400\") > 1e308 & val(\" -inf\") < -1e308 & val(\"nan\") = val(\"nan\") &\n"
      "     val(\"0x1p-2\") = 0.25 & val(\"0x1A.8\") = 26.5 & val(\"12abc\") = 12 & val(\"1e\") = "
      "1 &\n"
      "     val(\".5e1x\") = 5 & val(\"-.\") = 0 & val(\"\\t+3\") = 3)\n"
      "  #declare Same = rgb 1;\n#end\n");
  // The conditions are joined by &, so one wrong value leaves no declaration, and the failure does
  // not say which it was.
  EXPECT_EQ(read.Names(), (std::vector<std::string>{"Same"}));
  // INC.INC is held in memory and NONE.INC is not, so the answers must be 1 and 0.
  const Reading files(
      "#declare C = rgb <file_exists(\"INC.INC\"), file_exists(\"NONE.INC\"), 0>;\n",
      {{"INC.INC", "#declare Inc = 1;\n"}});
  ASSERT_EQ(files.colours.size(), 1u);
  EXPECT_EQ(files.colours[0].red, 1);
  EXPECT_EQ(files.colours[0].green, 0);
}

}  // namespace
}  // namespace tintdeck::povray::testing
