// A machine whose display can show no screen at all: the program must end at
// once with its failure, not wait for a key on a screen nobody sees.
#include <gtest/gtest.h>

#include <string>

#include "program/program_run.hpp"

namespace tintdeck::testing {
namespace {

TEST(NoDisplay, EndsWithTheScreenFailureInsteadOfWaitingForAKey) {
  ProgramRun run;
  run.host.SetDisplayAvailable(false);
  run.Run(std::string(TINTDECK_SAMPLES) + "/COLORS.INC");
  EXPECT_EQ(run.status, 5);
  // The swatch screen fails; the error exit's text screen fails too, and that
  // second failure can only be reported.
  EXPECT_EQ(run.trace.failures, (std::vector<int>{5, 5}));
  EXPECT_EQ(run.trace.endReason, "undeliverable");
  EXPECT_TRUE(run.trace.keys.empty());
}

}  // namespace
}  // namespace tintdeck::testing
