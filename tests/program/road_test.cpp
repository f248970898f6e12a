// The road of one colour through the whole program: Gold loaded as the seventh
// colour, shown on the grid and read back in the end-of-file browser.
#include <gtest/gtest.h>

#include <algorithm>

#include "program/program_run.hpp"

namespace tintdeck::testing {
namespace {

constexpr int32_t kGold = 860210;  // 50 + 256 * 32 + 65536 * 13

class GoldRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string file = folder.Write(
        "COLORS.INC", GeneratedFile(6) + Declaration("Gold", "red 0.8 green 0.5 blue 0.2"));
    // The end-of-file browser starts on (7, 0), the cell after Gold.
    run.Type("Left");
    run.Type("Enter");
    run.Type("Esc");
    run.Run(file);
    ASSERT_EQ(run.views.size(), 3u);
  }

  ColorFolder folder;
  ProgramRun run;
};

TEST_F(GoldRoad, TakesSlotSevenWithItsPackedLevels) {
  const auto& palette = run.trace.palette;
  ASSERT_GE(palette.size(), 8u);
  EXPECT_EQ(palette[0].slot, 255);
  EXPECT_EQ(palette[0].value, 4144959);
  EXPECT_EQ(palette[7].slot, 7);
  EXPECT_EQ(palette[7].value, kGold);
  EXPECT_EQ(run.views[0].video.palette[7], (Level6{50, 32, 13}));
}

TEST_F(GoldRoad, DrawsASevenBySevenSwatchInCellSixOfRowZero) {
  const VideoState& video = run.views[0].video;
  EXPECT_EQ(SwatchColor(video, {6, 0}), 7);
  // Two pixels of margin inside the cell on every side.
  for (auto [x, y] : {std::pair{61, 5}, {69, 5}, {65, 1}, {65, 9}}) {
    EXPECT_EQ(video.Pixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(SwatchColor(video, {5, 0}), 6);
  EXPECT_EQ(SwatchColor(video, {7, 0}), 0);
}

TEST_F(GoldRoad, RedrawsTheTitleInItsColour) {
  // The title prints that follow slot 7 being set are in colour 7.
  const auto& prints = run.trace.prints;
  auto title = std::find_if(prints.begin(), prints.end(), [](const auto& print) {
    return print.bytes == "TINTDECK" && print.color == 7;
  });
  ASSERT_NE(title, prints.end());
  EXPECT_EQ(title->row, 4);
  EXPECT_EQ(title->column, 25);
  ASSERT_NE(title + 1, prints.end());
  EXPECT_EQ((title + 1)->bytes, "color viewer");
  EXPECT_EQ((title + 1)->row, 5);
  EXPECT_EQ((title + 1)->color, 7);
}

TEST_F(GoldRoad, TheBrowserReadsItsRecordBack) {
  EXPECT_EQ(run.views[0].information, InformationLine("", "0.000 0.000 0.000 0.000"));
  EXPECT_EQ(CursorCell(run.views[1].video), (GridPosition{6, 0}));
  // The name padded to 14 characters, one blank, then the four values.
  EXPECT_EQ(run.views[1].information, "Gold" + std::string(11, ' ') + "0.800 0.500 0.200 0.000");
}

TEST_F(GoldRoad, EnterFloodsThePreviewBoxWithSlotSeven) {
  EXPECT_EQ(run.views[1].video.Pixel(190, 130), 0);
  const VideoState& video = run.views[2].video;
  for (int y = 121; y <= 159; ++y) {
    for (int x = 181; x <= 219; ++x) ASSERT_EQ(video.Pixel(x, y), 7) << x << "," << y;
  }
  EXPECT_EQ(video.Pixel(180, 120), kWhiteSlot);
  ASSERT_EQ(run.views[2].tonesBefore, run.views[1].tonesBefore + 1);
  const auto& enterTone = run.trace.tones[run.views[1].tonesBefore];
  EXPECT_EQ(enterTone.frequency, 1000);
  EXPECT_EQ(enterTone.periods, 16);
}

TEST_F(GoldRoad, EndsThroughTheClosingSceneWithStatusZero) {
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.trace.endReason, "closing");
  EXPECT_TRUE(run.trace.beforeFace.has_value());
}

}  // namespace
}  // namespace tintdeck::testing
