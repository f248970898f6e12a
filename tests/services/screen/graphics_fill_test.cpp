// Flood fill: the program's own fills, refusals, the queue running out, and a
// comparison with a plain breadth-first fill over random outlines.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "graphics_screen_fixture.hpp"

namespace tintdeck::testing {
namespace {

constexpr int kWidth = VideoState::kWidth;
constexpr int kHeight = VideoState::kHeight;

using Mask = std::vector<bool>;  // one flag per pixel, row after row

// Every pixel reachable from (x, y) by steps left, right, up and down without
// entering a pixel of the border colour or leaving the screen.
Mask ReachableFrom(const VideoState& video, int x, int y, uint8_t border) {
  Mask reached(kWidth * kHeight, false);
  // A start on the border reaches nothing, which matches a fill that paints nothing from such a
  // start.
  if (video.Pixel(x, y) == border) return reached;
  std::deque<Point> open = {{x, y}};
  reached[kWidth * y + x] = true;
  while (!open.empty()) {
    const auto [px, py] = open.front();
    open.pop_front();
    const Point steps[] = {{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (const auto& [nx, ny] : steps) {
      // The bounds test has to come before the pixel and the mask are read, since a step may leave
      // the screen.
      if (nx < 0 || nx >= kWidth || ny < 0 || ny >= kHeight) continue;
      if (video.Pixel(nx, ny) == border || reached[kWidth * ny + nx]) continue;
      // Marking a pixel when it is queued, not when it is taken out, keeps it from being queued
      // again by another neighbour.
      reached[kWidth * ny + nx] = true;
      open.push_back({nx, ny});
    }
  }
  return reached;
}

// The pixels whose colour differs between two screens.
Mask Changed(const std::array<uint8_t, kWidth * kHeight>& before, const VideoState& after) {
  Mask changed(kWidth * kHeight, false);
  // Compares colours, not writes: a pixel painted in the colour it already had does not count.
  // Tests that compare this mask with a region therefore start from colours other than the fill's.
  for (int i = 0; i < kWidth * kHeight; ++i) changed[i] = before[i] != after.pixels[i];
  return changed;
}

std::size_t Count(const Mask& mask) {
  return static_cast<std::size_t>(std::count(mask.begin(), mask.end(), true));
}

// Where two masks first differ, for the failure message.
std::string FirstDifference(const Mask& actual, const Mask& expected) {
  for (int i = 0; i < kWidth * kHeight; ++i) {
    if (actual[i] != expected[i]) {
      // Turns the flat index back into column and row: 34720 is 320 x 108 + 160 and prints as
      // 160,108.
      return std::to_string(i % kWidth) + "," + std::to_string(i / kWidth) +
             (actual[i] ? " painted outside the region" : " left unpainted");
    }
  }
  return "none";
}

class FillTest : public GraphicsScreenTest {
 protected:
  void SetUp() override { Select(); }

  // Two lower arcs whose lowest rows are 108 and 111: the second has its centre four rows further
  // down and is 7 rows high. The fill has to stay in the thin gap between them.
  void DrawLens() {
    screen.DrawEllipse(160, 100, 10, 12, 3.14f, 0.0f);
    screen.DrawEllipse(160, 104, 8, 12, 3.14f, 0.0f);
  }
};

TEST_F(FillTest, TheLensBetweenTwoArcs) {
  DrawLens();
  screen.FloodFill(160, 109, 4, 12);
  // Row 108 is open only beside the first arc's bottom run, columns 157 to 163. With 9 pixels in
  // row 109 and 5 in row 110 the total is 4 + 9 + 5 = 18.
  PixelSet expected = {{155, 108}, {156, 108}, {164, 108}, {165, 108}};
  AddRow(expected, 109, 156, 164);
  AddRow(expected, 110, 158, 162);
  ASSERT_EQ(expected.size(), 18u);
  EXPECT_EQ(PixelsOf(4), expected);
}

TEST_F(FillTest, ThePreviewBoxFillsOverEveryOtherColour) {
  screen.DrawBox(180, 120, 220, 160, 255);
  // The clutter uses colours 7, 3 and 9; only 255 is the border, so the fill must run over all of
  // it.
  screen.FillBox(185, 125, 200, 140, 7);
  screen.DrawEllipse(205, 145, 8, 3);
  screen.DrawBox(182, 150, 195, 158, 9);
  const auto before = machine.video.pixels;

  screen.FloodFill(190, 130, 5, 255);

  PixelSet inside;
  for (int y = 121; y <= 159; ++y) AddRow(inside, y, 181, 219);
  // The box spans 41 by 41 pixels with its outline, which leaves 39 x 39 = 1521 inside.
  ASSERT_EQ(inside.size(), 1521u);
  EXPECT_EQ(PixelsOf(5), inside);
  // Equal counts show that nothing outside the box changed either.
  EXPECT_EQ(Count(Changed(before, machine.video)), 1521u);
  EXPECT_EQ(PixelsOf(255).size(), 160u);  // the outline itself stays
}

TEST_F(FillTest, AFillOfTheBorderColourStopsAtACircleOfThatColour) {
  // The background must differ from colour 0. On a blank screen the start pixel would already have
  // the border colour and nothing would be filled.
  screen.FillBox(0, 0, 319, 199, 6);
  screen.DrawEllipse(100, 100, 30, 0);
  const auto before = machine.video.pixels;
  const Mask region = ReachableFrom(machine.video, 100, 100, 0);

  // A border of -1 stands for the fill colour itself, here 0, so the circle drawn in 0 is the
  // limit.
  screen.FloodFill(100, 100, 0, -1);

  const Mask painted = Changed(before, machine.video);
  EXPECT_EQ(painted, region) << FirstDifference(painted, region);
  // The circle is 30 across and 25 down from its centre, so its area is about 3.14 x 30 x 25 =
  // 2356 pixels.
  EXPECT_GT(Count(painted), 2000u);  // the inside of the circle, and no more
  EXPECT_LT(Count(painted), 3000u);
  EXPECT_EQ(machine.video.Pixel(0, 0), 6);
  EXPECT_EQ(machine.video.Pixel(100, 100 - 26), 6);  // just above the top of the circle
}

TEST_F(FillTest, MinusOneFillsInTheCurrentColour) {
  machine.video.currentColor = 44;
  screen.DrawBox(10, 10, 20, 20, 44);
  screen.FloodFill(15, 15, -1, -1);
  // The box is 11 by 11: 40 outline pixels already in colour 44 and 81 filled ones make 121.
  EXPECT_EQ(PixelsOf(44).size(), 121u);
}

TEST_F(FillTest, FillsThatPaintNothing) {
  screen.DrawBox(10, 10, 20, 20, 8);
  screen.FloodFill(15, 15, 3, 8);
  // Copied after the first fill, so that repeating this fill at the end can be seen to change
  // nothing.
  const VideoState before = machine.video;
  const int changes = host.screenChanges;

  screen.FloodFill(10, 15, 4, 8);   // on the border
  screen.FloodFill(-1, 15, 4, 8);   // off the screen
  screen.FloodFill(15, 200, 4, 8);  // below it
  screen.FloodFill(15, 15, 3, 8);   // the same fill again

  // A fill that paints nothing must leave the generation alone and send no notice, or viewers
  // would redraw for no reason.
  EXPECT_EQ(machine.video.pixels, before.pixels);
  EXPECT_EQ(machine.video.generation, before.generation);
  EXPECT_EQ(host.screenChanges, changes);
}

TEST_F(FillTest, RefusedColoursAndTheTextScreen) {
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(5, 5, -2, 1); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(5, 5, 256, 1); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(5, 5, 1, 256); }), kIllegalFunctionCall);
  // Switched only now, so the earlier refusals come from the colours. The last call has valid
  // colours and fails because of the mode alone.
  machine.video.mode = ScreenMode::Text;
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(5, 5, 1, 2); }), kIllegalFunctionCall);
  EXPECT_TRUE(DrawnPixels().empty());
}

TEST_F(FillTest, TheProgramsFillsNeedNoMoreThanThreeEntries) {
  // The limit counts queue entries, not pixels: three must be enough even for the 1521 pixels of
  // the preview box.
  screen.SetFillQueueCapacity(3);
  DrawLens();
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(160, 109, 4, 12); }), 0);
  screen.DrawBox(180, 120, 220, 160, 255);
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(190, 130, 5, 255); }), 0);
  EXPECT_EQ(PixelsOf(5).size(), 1521u);
}

TEST_F(FillTest, AFullQueueEndsTheFillKeepingWhatWasPainted) {
  screen.SetFillQueueCapacity(0);
  const uint64_t generation = machine.video.generation;
  const int changes = host.screenChanges;
  // Colour 15 is nowhere on the screen, so a run spans the full row, columns 0 to 319. With no
  // room in the queue, only the run through the start pixel is painted before the failure.
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(50, 60, 4, 15); }), kOutOfMemory);
  PixelSet startRun;
  AddRow(startRun, 60, 0, 319);
  EXPECT_EQ(PixelsOf(4), startRun);
  // The painted run stays visible, so the generation must grow and the host be told although the
  // call failed.
  EXPECT_GT(machine.video.generation, generation);
  EXPECT_EQ(host.screenChanges, changes + 1);
  EXPECT_EQ(host.noticesUnderLock, 0);

  // One entry: the run below waits in the queue while the row above is
  // painted, and the next entry does not fit.
  ClearPixels();
  screen.SetFillQueueCapacity(1);
  EXPECT_EQ(FailureOf([&] { screen.FloodFill(50, 60, 4, 15); }), kOutOfMemory);
  PixelSet twoRows;
  AddRow(twoRows, 59, 0, 319);
  AddRow(twoRows, 60, 0, 319);
  EXPECT_EQ(PixelsOf(4), twoRows);
}

TEST_F(FillTest, AFillPaintsExactlyTheRegionABreadthFirstFillReaches) {
  constexpr uint8_t kBorder = 12;
  constexpr uint8_t kFill = 4;
  // The fixed seed repeats the same rounds on every run with a given standard library, so a
  // reported round number can be reproduced.
  std::mt19937 random(20240601);
  auto uniform = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  std::size_t regionSizes = 0;
  for (int round = 0; round < 150; ++round) {
    // Noise in every colour but the two the fill uses, so each pixel it
    // reaches is painted over.
    for (uint8_t& pixel : machine.video.pixels) {
      // Eight pixels in ten are black and the rest take colours 20 to 30. Writing the whole screen
      // also removes the previous round's drawing.
      pixel = static_cast<uint8_t>(uniform(0, 9) < 8 ? 0 : uniform(20, 30));
    }
    const int16_t cx = static_cast<int16_t>(uniform(0, 319));
    const int16_t cy = static_cast<int16_t>(uniform(0, 199));
    const int outlines = uniform(1, 6);
    for (int i = 0; i < outlines; ++i) {
      // The first outline is centred on the start pixel, so the fill usually begins inside it.
      // Later centres lie up to 60 pixels away and may be off the screen.
      const int16_t ox = static_cast<int16_t>(i == 0 ? cx : cx + uniform(-60, 60));
      const int16_t oy = static_cast<int16_t>(i == 0 ? cy : cy + uniform(-60, 60));
      // Radii run from 0 to 150 in tenths. One that rounds to zero puts the border on the start
      // pixel, and then the region is empty.
      const float radius = static_cast<float>(uniform(0, 1500)) / 10.0f;
      std::optional<float> aspect;
      if (uniform(0, 2) != 0) aspect = static_cast<float>(uniform(15, 400)) / 100.0f;
      std::optional<float> start, end;
      // Arcs are left to the later outlines, so the first has no gap from missing angles. The
      // start may be greater than the end, and 6.28 is still within a full turn.
      if (i > 0 && uniform(0, 1) == 0) {
        start = static_cast<float>(uniform(0, 628)) / 100.0f;
        end = static_cast<float>(uniform(0, 628)) / 100.0f;
      }
      screen.DrawEllipse(ox, oy, radius, kBorder, start, end, aspect);
    }
    const auto before = machine.video.pixels;
    // The expected region must be worked out before the fill, which overwrites the colours this
    // search reads.
    const Mask region = ReachableFrom(machine.video, cx, cy, kBorder);

    // More than a million entries against 64000 pixels keeps the queue limit out of this
    // comparison.
    screen.SetFillQueueCapacity(1u << 20);
    screen.FloodFill(cx, cy, kFill, kBorder);
    const Mask painted = Changed(before, machine.video);
    ASSERT_EQ(painted, region) << "round " << round << ": " << FirstDifference(painted, region);
    regionSizes += Count(region);
  }
  // The rounds fill real regions, not just the odd start on a border pixel.
  EXPECT_GT(regionSizes, 150u * 2000u);
}

TEST_F(FillTest, AFillNeverLeavesAClosedOutline) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    ClearPixels();
    const int radius = std::uniform_int_distribution<int>(1, 90)(random);
    const float aspect = std::uniform_real_distribution<float>(0.3f, 3.0f)(random);
    screen.DrawEllipse(160, 100, static_cast<float>(radius), 9, std::nullopt, std::nullopt, aspect);
    const PixelSet outline = PixelsOf(9);
    // The lambda runs at once and gives the outline's extreme columns and rows, in the order left,
    // right, top, bottom.
    const auto span = [&] {
      int left = 320, right = -1, top = 200, bottom = -1;
      for (const auto& [x, y] : outline) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
      return std::array<int, 4>{left, right, top, bottom};
    }();
    // An outline that touches the screen edge may have been clipped there and be open, so the
    // round proves nothing.
    if (span[0] == 0 || span[1] == 319 || span[2] == 0 || span[3] == 199) continue;
    screen.FloodFill(160, 100, 2, 9);
    for (const auto& [x, y] : PixelsOf(2)) {
      // The comparison is strict because the extreme rows and columns belong to the outline. The
      // screen outside is blank, so a leak would spread on until it crossed these bounds.
      ASSERT_TRUE(x > span[0] && x < span[1] && y > span[2] && y < span[3])
          << "radius " << radius << " aspect " << aspect << " escaped at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tintdeck::testing
