// Seeded random programs (macros calling macros, parameters by name and by
// value, #local and #declare in macros and an include, loops, arrays of
// arrays, conditions, every colour form) read by POV-Ray 3.7 and by the
// viewer under --modern: every colour POV-Ray holds at the end, the
// snapshots the programs take of what their macros hold among them, is the
// one the viewer showed last of that name, to single precision, and the
// viewer shows no colour POV-Ray does not hold. Many programs are read as one
// scene, each an include of it, so that POV-Ray and the viewer start once a
// batch.
#include <gtest/gtest.h>

#include <string>

#include "apps/program_process.hpp"
#include "loading/povray_oracle/oracle_check.hpp"
#include "loading/povray_oracle/random_programs.hpp"

namespace tintdeck::testing {
namespace {

constexpr int kBatches = 6;
constexpr int kProgramsABatch = 50;

// What the reader has that the programs may use.
constexpr ProgramFeatures kFeatures{.stringFunctions = true, .userFunctions = true};

class RandomPrograms : public ::testing::TestWithParam<int> {};

TEST_P(RandomPrograms, ShowEveryColourAsPovrayHoldsIt) {
  ProcessFolder folder;
  // sRGB colours want the gamma set first.
  std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n";
  for (int k = GetParam() * kProgramsABatch; k < (GetParam() + 1) * kProgramsABatch; ++k) {
    const std::vector<ProgramFile> files =
        RandomProgram(static_cast<uint32_t>(k) + 1, "P" + std::to_string(k) + "_", kFeatures);
    for (const ProgramFile& file : files) folder.Write(file.name, file.text);
    scene += "#include \"" + files.front().name + "\"\n";
  }
  folder.Write("programs.pov", scene);
  const OracleCheck check = CheckAgainstPovray(folder.Path() / "programs.pov", folder.Path(), {});
  ASSERT_TRUE(check.viewerExited) << check.viewerErrors;
  ASSERT_TRUE(check.povray.parsed) << check.povray.failure;
  EXPECT_EQ(check.faults.count, 0)
      << "programs " << GetParam() * kProgramsABatch << " to "
      << (GetParam() + 1) * kProgramsABatch - 1 << ": " << check.Counts()
      << " (a name's P<k>_ is program k's, seed k + 1)\n"
      << check.faults.text.str();
  // Every program holds colours at its end: a batch that gives few has not
  // been read.
  EXPECT_GT(check.povray.colours.size(), static_cast<std::size_t>(10 * kProgramsABatch));
}

// Named by the programs' numbers: Programs0To49, Programs50To99, ...
INSTANTIATE_TEST_SUITE_P(Batches, RandomPrograms, ::testing::Range(0, kBatches),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Programs" + std::to_string(info.param * kProgramsABatch) + "To" +
                                  std::to_string((info.param + 1) * kProgramsABatch - 1);
                         });

}  // namespace
}  // namespace tintdeck::testing
