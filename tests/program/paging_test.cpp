// Long files: 254 colours fill one page; the 255th turns it and starts again
// at slot 1 and cell (0, 0); the cells the new page has not reached keep the
// old page's swatches and records.
#include <gtest/gtest.h>

#include "program/program_run.hpp"

namespace tintdeck::testing {
namespace {

const std::string kReservedLine = InformationLine("( Reserved )", "0.000 0.000 0.000 0.000");

struct PagingCase {
  int colors;
  bool pageFull;
  bool endOfFile;
  GridPosition endCursor;  // where the end-of-file browser starts
};

class Paging : public ::testing::TestWithParam<PagingCase> {};

TEST_P(Paging, BrowsesAtEveryFullPageAndAtAnEndWithMoreThanOneColour) {
  const PagingCase c = GetParam();
  ColorFolder folder;
  const std::string file = folder.Write("COLORS.INC", GeneratedFile(c.colors));
  ProgramRun run;
  const std::size_t browsers = (c.pageFull ? 1 : 0) + (c.endOfFile ? 1 : 0);
  for (std::size_t i = 0; i < browsers; ++i) run.Type("Esc");
  run.Run(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.trace.endReason, "closing");
  ASSERT_EQ(run.views.size(), browsers);
  EXPECT_EQ(run.trace.EverPrinted("Palette Full!"), c.pageFull);
  EXPECT_EQ(run.trace.EverPrinted("[End of File]"), c.endOfFile);

  std::size_t view = 0;
  if (c.pageFull) {
    const KeyView& full = run.views[view++];
    EXPECT_EQ(full.status, "Palette Full!");
    EXPECT_EQ(CursorCell(full.video), (GridPosition{14, 15}));
    EXPECT_EQ(full.information, kReservedLine);
    EXPECT_EQ(SwatchColor(full.video, {13, 15}), 254);
    EXPECT_EQ(full.video.palette[254], LevelsOf(Generated(254).packed));
  }
  if (c.endOfFile) {
    const KeyView& end = run.views[view++];
    EXPECT_EQ(end.status, "[End of File]");
    EXPECT_EQ(CursorCell(end.video), c.endCursor);
  }
  if (c.colors > 254) {
    // The 255th colour opens the second page in slot 1, cell (0, 0).
    ASSERT_GE(run.trace.palette.size(), 256u);
    EXPECT_EQ(run.trace.palette[255].slot, 1);
    EXPECT_EQ(run.trace.palette[255].value, Generated(255).packed);
    if (c.pageFull) {
      EXPECT_EQ(run.views[0].paletteBefore, 255u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, Paging,
    ::testing::Values(PagingCase{254, false, true, {14, 15}}, PagingCase{255, true, false, {}},
                      PagingCase{256, true, true, {2, 0}}, PagingCase{300, true, true, {14, 2}}),
    [](const auto& info) { return std::to_string(info.param.colors) + "Colours"; });

// After the turn of a 300-colour file the second page holds 46 colours; cells
// 46 to 253 still show the first page in its own colours and records.
TEST(PagingStale, TheSecondPageKeepsTheFirstPagesSwatchesAndRecordsBeyondItsEnd) {
  ColorFolder folder;
  const std::string file = folder.Write("COLORS.INC", GeneratedFile(300));
  ProgramRun run;
  run.Type("Esc");   // page full
  run.Type("Left");  // end of file, from cell 46 back to cell 45
  run.Type("Esc");
  run.Run(file);
  ASSERT_EQ(run.views.size(), 3u);
  const KeyView& end = run.views[1];
  EXPECT_EQ(CursorCell(end.video), (GridPosition{14, 2}));
  EXPECT_EQ(end.information, InformationLine("C047", "0.750 0.750 0.500 0.000"));
  EXPECT_EQ(CursorCell(run.views[2].video), (GridPosition{13, 2}));
  EXPECT_EQ(run.views[2].information, InformationLine("C300", "0.000 0.750 0.500 0.000"));
  for (int cell = 0; cell < 254; ++cell) {
    const GridPosition at{static_cast<int16_t>(cell % 16), static_cast<int16_t>(cell / 16)};
    const int slot = cell + 1;
    const int declaration = cell < 46 ? 254 + slot : slot;
    ASSERT_EQ(SwatchColor(end.video, at), slot) << "cell " << cell;
    ASSERT_EQ(end.video.palette[slot], LevelsOf(Generated(declaration).packed)) << "cell " << cell;
  }
}

}  // namespace
}  // namespace tintdeck::testing
