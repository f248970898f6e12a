// The sample libraries from start to end, with Esc at every browser.
#include <gtest/gtest.h>

#include <string>

#include "program/program_run.hpp"

namespace tintdeck::testing {
namespace {

// Browsers the run opened before the closing scene: a run with keys to spare
// tells, since the keys left over end the closing scene early.
std::size_t BrowsersOf(const std::string& file) {
  ProgramRun probe;
  for (int i = 0; i < 8; ++i) probe.Type("Esc");
  probe.Run(file);
  std::size_t browsers = 0;
  for (const KeyView& view : probe.views) browsers += view.closing ? 0 : 1;
  return browsers;
}

struct SampleCase {
  const char* file;
  std::vector<std::string> statuses;  // what each browser says at row 2
};

class Samples : public ::testing::TestWithParam<SampleCase> {};

TEST_P(Samples, RunToTheEndOfTheClosingSceneWithStatusZero) {
  const SampleCase& c = GetParam();
  const std::string file = std::string(TINTDECK_SAMPLES) + "/" + c.file;
  ASSERT_EQ(BrowsersOf(file), c.statuses.size());
  ProgramRun run;
  for (std::size_t i = 0; i < c.statuses.size(); ++i) run.Type("Esc");
  run.Run(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.trace.endReason, "closing");
  ASSERT_EQ(run.views.size(), c.statuses.size());
  for (std::size_t i = 0; i < c.statuses.size(); ++i) {
    EXPECT_EQ(run.views[i].status, c.statuses[i]) << i;
  }
  // Every key went to a browser; the closing scene ran to its last step.
  EXPECT_EQ(run.trace.keys.size(), c.statuses.size());
  EXPECT_GE(run.trace.defaultPaletteAt, 0);
  EXPECT_GE(run.trace.tones.size(), 61u + 1u + 51u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, Samples,
                         ::testing::Values(SampleCase{"COLORS.INC",
                                                      {"Palette Full!", "[End of File]"}},
                                           SampleCase{"EDGES.INC", {"[End of File]"}}),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace tintdeck::testing
