// Bounds and failures: no file makes the reader hang, crash or grow without
// bound. Each count is in a type that cannot overflow or is bounded with a
// message; the name table is bounded by count and by bytes, failing with 7.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "loading/povray_reader/tokens.hpp"
#include "reading.hpp"
#include "services/text_file/failures.hpp"
#include "support/failure_of.hpp"

namespace tintdeck::povray::testing {
namespace {

TEST(PovrayBounds, LoopsRecursionAndStepsEndTheReadingWithAMessage) {
  ReaderLimits limits;
  limits.mostWork = 10000;
  const Reading loop("#declare A = rgb 1;\n#while (1)\n#end\n#declare B = rgb 1;\n", {}, limits);
  EXPECT_EQ(loop.Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(loop.Notes(), "reading ended, the file takes more than 10000 steps to read\n");

  const Reading recursion("#macro R() R() #end\nR()\n");
  EXPECT_EQ(recursion.Notes(),
            "reading ended, macros call each other deeper than 100 levels, at MAIN.POV line 1\n");

  // Twice at each level would take 2^100 calls.
  limits.mostWork = 100000;
  const Reading doubling("#macro R(N) #if (N > 0) R(N - 1) R(N - 1) #end #end\nR(50)\n", {},
                         limits);
  EXPECT_EQ(doubling.Notes(), "reading ended, the file takes more than 100000 steps to read\n");
}

int FailureOfReading(const std::string& text, ReaderLimits limits) {
  MemoryFiles files;
  PovrayReader reader(files, {}, limits);
  return FailureOf([&] { reader.Read("MAIN.POV", text, [](const ParseResult&) {}); });
}

// Issue: a table bounded only by count admits names of any length.
TEST(PovrayBounds, TheNameTableIsBoundedByCountAndByBytes) {
  ReaderLimits limits;
  limits.mostNames = 100;
  std::string many;
  for (int i = 0; i < 101; ++i) many += "#declare N" + std::to_string(i) + " = 1;\n";
  EXPECT_EQ(FailureOfReading(many, limits), kOutOfMemory);

  // 50 names of 30,000 bytes fit no table of a million bytes.
  limits = ReaderLimits{};
  limits.mostNameBytes = 1'000'000;
  std::string longNames;
  for (int i = 0; i < 50; ++i) {
    longNames += "#declare " + std::string(30000, 'a') + std::to_string(i) + " = 1;\n";
  }
  EXPECT_EQ(FailureOfReading(longNames, limits), kOutOfMemory);
  // The same names one after the other, each #undef'd, fit.
  std::string undone;
  for (int i = 0; i < 50; ++i) {
    const std::string name = std::string(30000, 'a') + std::to_string(i);
    undone += "#declare " + name + " = 1;\n#undef " + name + "\n";
  }
  MemoryFiles files;
  PovrayReader reader(files, {}, limits);
  reader.Read("MAIN.POV", undone, [](const ParseResult&) {});
  EXPECT_EQ(reader.PassedOver().floats, 50);

  // An array's elements count as well; so do strings.
  limits.mostNameBytes = 100'000;
  EXPECT_EQ(FailureOfReading("#declare P = array[100000];", limits), kOutOfMemory);
  EXPECT_EQ(FailureOfReading("#declare P = array[100000000][100000000];", limits), kOutOfMemory);
}

// Issue: the comment depth and the line number were counted in int; 2^31
// of either wrapped. They are counted in 64 bits, and a file is bounded far
// below 2^32 bytes, so neither can wrap; past the bound the reading fails
// with 7 rather than holding gigabytes.
TEST(PovrayBounds, DeepCommentsAndManyLinesCountRight) {
  // Three million open comments, closed again: what follows is read.
  std::string opened;
  opened.reserve(6'000'000 * 2 + 100);
  for (int i = 0; i < 3'000'000; ++i) opened += "/*";
  for (int i = 0; i < 3'000'000; ++i) opened += "*/";
  const Reading closed(opened + "\n#declare After = rgb 1;\n");
  EXPECT_EQ(closed.Names(), (std::vector<std::string>{"After"}));
  // One more open than closed: all the rest is comment.
  const Reading open("/*" + opened + "\n#declare Inside = rgb 1;\n");
  EXPECT_TRUE(open.colours.empty());

  // Lines are counted across the whole file: the colour on line 5,000,001.
  const Reading lines(std::string(5'000'000, '\n') + "#declare Far = rgb 1;\n");
  ASSERT_EQ(lines.colours.size(), 1u);
  EXPECT_EQ(lines.colours[0].line, 5'000'001);

  // The text the reader holds is bounded: a file past it fails with 7.
  EXPECT_EQ(FailureOfReading(std::string(kMostTextBytes + 1, ' '), {}), kOutOfMemory);
}

// Found by fuzzing: a declaration skipped at the very end of everything.
TEST(PovrayBounds, ADeclarationCutShortByTheEndOfTheFile) {
  for (const std::string text : {"#declare X = rgb <1,", "#if (1) #declare X =", "#declare",
                                 "#macro M(A) #declare X = A", "#include \"f.inc\""}) {
    const Reading reading(text, {{"f.inc", "#declare X = rgb <1,"}});
    EXPECT_TRUE(reading.colours.empty()) << text;
    EXPECT_LE(reading.reader->Skipped(), 1) << text;
  }
}

// Found by fuzzing: a directive inside a condition that closes or opens the
// block the condition was read for.
TEST(PovrayBounds, DirectivesInsideConditions) {
  const std::string texts[] = {
      "#switch (2) #case (1 #end) #declare A = rgb 1; #end",
      "#declare I = 0; #while (I < 2 #if (1)) #declare I = I + 1; #end #end",
      "#declare I = 0; #while (I < 2) #declare I = I + 1; #end #while (I #end) #end",
      "#declare A = rgb <0 #switch (2) #break\n#case\n#end\n, 0, 0>;",
  };
  for (const std::string& text : texts) {
    const Reading reading(text);
    SCOPED_TRACE(text);
    EXPECT_FALSE(reading.Notes().empty() && reading.reader->Skipped() == 0) << text;
  }
}

// Found by fuzzing: each round of a loop whose #end stands where a
// declaration's '=' belongs runs inside the last.
TEST(PovrayBounds, DirectivesInsideDirectivesAreBounded) {
  const Reading reading("#declare A = rgb 1;\n#while (1) #declare E\n#end\n");
  EXPECT_EQ(reading.Names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(reading.Notes(),
            "reading ended, directives run inside each other deeper than 100 levels, at MAIN.POV "
            "line 3\n");
}

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

const std::string kIdentity = "#macro M(A) A #end\n";

std::string MacroCalls(int depth) {
  return kIdentity + "#declare V = " + Repeated("M(\n", depth) + "rgb 1" + Repeated(")", depth) +
         ";\n";
}

// Issue: a call's arguments were read before the call counted as a level,
// so a few thousand calls nested in first arguments overflowed the stack.
TEST(PovrayBounds, NestingJustUnderAndOverEachBound) {
  struct Case {
    std::string under;
    std::string over;
    std::string why;  // the note or the skip of the one over
  };
  const Case cases[] = {
      {MacroCalls(100), MacroCalls(101),
       "reading ended, macros call each other deeper than 100 levels, at MAIN.POV line 102"},
      {MacroCalls(100), MacroCalls(14000),
       "reading ended, macros call each other deeper than 100 levels, at MAIN.POV line 102"},
      {"#declare V = rgb " + Repeated("(", 98) + "1" + Repeated(")", 98) + ";\n",
       "#declare V = rgb " + Repeated("(", 99) + "1" + Repeated(")", 99) + ";\n",
       "nested deeper than 100 levels"},
      {Repeated("#declare V = ", 99) + "rgb 1;\n", Repeated("#declare V = ", 101) + "rgb 1;\n",
       "reading ended, directives run inside each other deeper than 100 levels, at MAIN.POV line "
       "1"},
  };
  for (const Case& c : cases) {
    const Reading under(c.under);
    EXPECT_EQ(under.Names(), (std::vector<std::string>{"V"})) << c.under;
    EXPECT_EQ(under.Notes(), "");
    const Reading over(c.over);
    EXPECT_TRUE(over.colours.empty()) << c.over;
    const std::string why = over.Notes().empty() ? over.reader->LastSkipped().why : over.Notes();
    EXPECT_EQ(why, over.Notes().empty() ? c.why : c.why + "\n");
  }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TINTDECK_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(TINTDECK_ADDRESS_SANITIZER)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

// Every kind of nesting at once, each as deep as its bound allows, read on
// a stack an eighth of the program's (8 MiB on Linux, 5 MiB in the page),
// a half under the sanitizers, whose frames are larger.
TEST(PovrayBounds, TheDeepestNestingTheBoundsAllowFitsASmallStack) {
  constexpr std::size_t kStack =
      kUnderAddressSanitizer ? std::size_t{4} << 20 : std::size_t{1} << 20;
  const std::string texts[] = {
      kIdentity + Repeated("#for (I, 1, ", 99) + Repeated("M(", 100) + Repeated("(", 98) + "1" +
          Repeated(")", 98) + Repeated(")", 100) + ", 1) #end\n#declare After = rgb 1;\n",
      kIdentity + Repeated("#declare V = M(", 99) + Repeated("M(", 100) + "rgb 1" +
          Repeated(")", 199) + "\n#declare After = rgb 1;\n",
  };
  for (const std::string& text : texts) {
    struct Run {
      const std::string* text;
      std::string notes;
    } run{&text, {}};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kStack);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* data) -> void* {
                    Run& run = *static_cast<Run*>(data);
                    run.notes = Reading(*run.text).Notes() + "read";
                    return nullptr;
                  },
                  &run),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_NE(run.notes.find("read"), std::string::npos);
  }
}

TEST(PovrayBounds, HostileNestingIsRefused) {
  const Reading parentheses("#declare Deep = " + std::string(30000, '(') +
                            "1\n#declare Red = rgb <1, 0, 0>;\n");
  EXPECT_EQ(parentheses.Names(), (std::vector<std::string>{"Red"}));
  EXPECT_EQ(parentheses.reader->LastSkipped().why, "nested deeper than 100 levels");
  const Reading vectors("#declare Deep = " + std::string(30000, '<') + "\n");
  EXPECT_EQ(vectors.reader->LastSkipped().why, "nested deeper than 100 levels");
  std::string chain;
  for (int i = 0; i < 5000; ++i) chain += "#declare A = ";
  const Reading directives(chain + "1;\n#declare B = rgb 1;\n");
  EXPECT_EQ(directives.Notes(),
            "reading ended, directives run inside each other deeper than 100 levels, at MAIN.POV "
            "line 1\n");
  std::string sizes;
  for (int i = 0; i < 10000; ++i) sizes += "[1]";
  const Reading dimensions("#declare P = array" + sizes + ";\n");
  EXPECT_EQ(dimensions.reader->LastSkipped().why, "an array of more than 5 dimensions");
  // Arrays put inside arrays by a loop, round after round, and a path of
  // indexes into them as long as a file may write.
  const Reading arrays(
      "#declare A = array[1] { 1 }\n#declare I = 0;\n#while (I < 1000)\n"
      "#declare B = array[1];\n#declare B[0] = A;\n#declare A = B;\n#declare I = I + 1;\n"
      "#end\n#declare After = rgb 1;\n");
  EXPECT_EQ(arrays.Names(), (std::vector<std::string>{"After"}));
  EXPECT_EQ(arrays.reader->LastSkipped().why, "arrays nested deeper than 100 levels");
  std::string indexes;
  for (int i = 0; i < 30000; ++i) indexes += "[0]";
  const Reading path("#declare A = array[1];\n#declare A" + indexes + " = rgb 1;\n");
  EXPECT_EQ(path.reader->LastSkipped().why, "more indexes than arrays nest");
}

}  // namespace
}  // namespace tintdeck::povray::testing
