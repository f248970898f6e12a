// The work bound and the bytes the names hold, by counting: a runaway of any
// kind ends by what its work costs, long loops POV-Ray reads read to their
// end, and an array's elements count against the names' bytes as names do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reading.hpp"
#include "services/text_file/failures.hpp"
#include "support/failure_of.hpp"

namespace tintdeck::povray::testing {
namespace {

// S, a string of 16 KB that the file makes itself.
const std::string kLongString =
    "#declare S = \"0123456789abcdef\";\n#for (K, 1, 10) #declare S = concat(S, S); #end\n";

std::string Counting(int rounds) {
  return "#declare I = 0;\n#while (I < " + std::to_string(rounds) +
         ")\n  #declare I = I + 1;\n#end\n#declare Done = rgb 1;\n";
}

// Issue: the step bound counted tokens alone, so a round that copied a long
// string or walked a large array cost one step a token and a loop of them
// read for hours. Each round below shows a colour, so the rounds run are
// counted: a round's work decides how many run.
TEST(PovrayWork, ARunawayEndsByWhatItsWorkCosts) {
  struct Case {
    std::string before;
    std::string round;
    std::size_t fewestRounds;
    std::size_t mostRounds;
  };
  const std::string round = " #declare R = rgb 1;";
  const Case cases[] = {
      {"", round, 19'000, 21'000},
      // 30,000 elements walked as B is shown: 15,000 steps.
      {"#declare A = array[30000];", " #declare B = A;" + round, 11, 13},
      // ... and copied again as B changes: 30,000 more.
      {"#declare A = array[30000];", " #declare B = A; #declare B[0] = 1;" + round, 3, 4},
      // 16 KB copied twice: 32 steps.
      {kLongString, " #declare T = S;" + round, 4'000, 4'500},
      {kLongString + "#declare A = array[4];", " #declare A[0] = S;" + round, 3'750, 4'250},
      // 16 KB passed over: 512 steps.
      {"", " /*" + std::string(16384, '-') + "*/" + round, 350, 400},
      {"", " box { " + std::string(16384, 'b') + " }" + round, 350, 400},
  };
  ReaderLimits limits;
  limits.mostWork = 200'000;
  for (const Case& c : cases) {
    const Reading reading(c.before + "\n#while (1)" + c.round + " #end\n#declare After = rgb 1;\n",
                          {}, limits);
    SCOPED_TRACE(c.round.substr(0, 40));
    EXPECT_EQ(reading.Notes(), "reading ended, the file takes more than 200000 steps to read\n");
    EXPECT_GE(reading.colours.size(), c.fewestRounds);
    EXPECT_LE(reading.colours.size(), c.mostRounds);
    EXPECT_NE(reading.Names().back(), "After");
  }
}

// Issue: a loop of more than a million rounds ended the reading, though
// POV-Ray reads it. Counted, not timed: a round of the loop below costs the
// same at every count, so ten million of them fit the bound when a thousand
// cost a ten-thousandth of it.
TEST(PovrayWork, LongLoopsPovRayReadsReadToTheEnd) {
  const Reading million("#for (I, 0, 1000001) #end\n#declare Done = rgb 1;\n");
  EXPECT_EQ(million.Names(), (std::vector<std::string>{"Done"}));
  EXPECT_EQ(million.Notes(), "");

  const Reading thousand(Counting(1000));
  const Reading twoThousand(Counting(2000));
  EXPECT_EQ(thousand.Names(), (std::vector<std::string>{"Done"}));
  const int64_t perRound = (twoThousand.reader->Work() - thousand.reader->Work()) / 1000;
  const int64_t fixed = thousand.reader->Work() - 1000 * perRound;
  EXPECT_EQ(thousand.reader->Work(), fixed + 1000 * perRound);
  EXPECT_LT(fixed + 10'000'000 * perRound, ReaderLimits{}.mostWork);
  // And the runaway form of the same loop ends within four times as many.
  EXPECT_GT(4 * 10'000'000 * perRound, ReaderLimits{}.mostWork);
}

int FailureOfReading(const std::string& text, ReaderLimits limits) {
  MemoryFiles files;
  PovrayReader reader(files, {}, limits);
  return FailureOf([&] { reader.Read("MAIN.POV", text, [](const ParseResult&) {}); });
}

// Issue: an element given a long string was not counted, so 300,000 of
// them held 4.7 GB; under as many names they fail with 7.
TEST(PovrayWork, ArrayElementsCountAgainstTheNamesBytesAsNamesDo) {
  ReaderLimits limits;
  limits.mostNameBytes = 1'000'000;
  const auto stores = [](const std::string& target, int count) {
    return kLongString + "#declare A = array[100];\n#for (I, 0, " + std::to_string(count - 1) +
           ") #declare " + target + " = S; #end\n";
  };
  EXPECT_EQ(FailureOfReading(stores("A[I]", 100), limits), kOutOfMemory);
  EXPECT_EQ(FailureOfReading(stores("A[I]", 50), limits), 0);
  // One element given the string again and again holds it once.
  EXPECT_EQ(FailureOfReading(stores("A[0]", 100), limits), 0);
  // An array copied to another name is held twice, as two copies are.
  EXPECT_EQ(FailureOfReading(stores("A[I]", 40) + "#declare B = A;\n", limits), kOutOfMemory);
}

// Blocks left open are held too: a file of nothing but `#if (1)` held ten
// times its size.
TEST(PovrayWork, OpenBlocksCountAgainstTheBytesTheNamesMayHold) {
  ReaderLimits limits;
  limits.mostNameBytes = 100'000;
  std::string opened;
  for (int i = 0; i < 100'000; ++i) opened += "#if (1)\n";
  EXPECT_EQ(FailureOfReading(opened, limits), kOutOfMemory);
  EXPECT_EQ(FailureOfReading(opened.substr(0, 8 * 1000), {}), 0);
}

// POV-Ray copies an array as it is assigned: a change to the copy leaves
// the original as it was.
TEST(PovrayWork, AnAssignedArrayIsACopy) {
  const Reading reading(
      "#declare A = array[2] {rgb 1, rgb 0};\n#declare B = A;\n#declare B[0] = rgb 0.5;\n"
      "#declare C = A[0];\n#declare D = B[0];\n");
  ASSERT_EQ(reading.Names(),
            (std::vector<std::string>{"A[0]", "A[1]", "B[0]", "B[1]", "B[0]", "C", "D"}));
  EXPECT_EQ(reading.colours[5].red, 1);
  EXPECT_EQ(reading.colours[6].red, 0.5f);
}

}  // namespace
}  // namespace tintdeck::povray::testing
