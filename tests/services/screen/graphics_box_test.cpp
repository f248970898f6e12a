// Box outlines and filled boxes, with both corner orders and clipping.
#include "graphics_screen_fixture.hpp"

namespace tintdeck::testing {
namespace {

enum class Shape { Outline, Filled };

// One row of the table below: the corners in the order they are handed to the draw call, and the
// pixels that must be set afterwards.
struct BoxCase {
  const char* name;
  Shape shape;
  int16_t x1, y1, x2, y2;
  PixelSet expected;
};

// Corners are inclusive, and each one is added by both a row and a column; the set keeps it once.
// Corners (0, 0) and (160, 160) therefore give 4 x 161 - 4 = 640 pixels.
PixelSet Frame(int x0, int y0, int x1, int y1) {
  PixelSet set;
  AddRow(set, y0, x0, x1);
  AddRow(set, y1, x0, x1);
  AddColumn(set, x0, y0, y1);
  AddColumn(set, x1, y0, y1);
  return set;
}

PixelSet Block(int x0, int y0, int x1, int y1) {
  PixelSet set;
  for (int y = y0; y <= y1; ++y) AddRow(set, y, x0, x1);
  return set;
}

// What is left of the outline from (-10, -10) to (10, 10): the top and left sides lie off the
// screen, and no substitute line may appear along the screen edge.
PixelSet ClippedFrame() {
  PixelSet set;
  AddRow(set, 10, 0, 10);
  AddColumn(set, 10, 0, 10);
  return set;
}

// The outline from (300, 190) to (340, 210) keeps its top side up to column 319 and its left side
// down to row 199; the other two sides lie past the edges.
PixelSet FrameAtTheCorner() {
  PixelSet set;
  AddRow(set, 190, 300, 319);
  AddColumn(set, 300, 190, 199);
  return set;
}

class BoxTest : public GraphicsScreenTest {
 protected:
  // Drawing is refused on the text screen, so the graphics screen must be selected before a test
  // draws.
  void SetUp() override { Select(); }
  void Draw(const BoxCase& c, int16_t color) {
    if (c.shape == Shape::Outline) {
      screen.DrawBox(c.x1, c.y1, c.x2, c.y2, color);
    } else {
      screen.FillBox(c.x1, c.y1, c.x2, c.y2, color);
    }
  }
};

TEST_F(BoxTest, SetsExactlyTheClippedPixels) {
  // Expected sets are written with ordered corners even where the call swaps them, so a reversed
  // box must match its ordered twin. The last case uses the 16-bit extremes, where a width
  // computed in 16 bits would overflow.
  const BoxCase cases[] = {
      {"grid frame", Shape::Outline, 0, 0, 160, 160, Frame(0, 0, 160, 160)},
      {"grid frame reversed", Shape::Outline, 160, 160, 0, 0, Frame(0, 0, 160, 160)},
      {"frame mixed corners", Shape::Outline, 160, 0, 0, 160, Frame(0, 0, 160, 160)},
      {"frame over the top left", Shape::Outline, -10, -10, 10, 10, ClippedFrame()},
      {"frame over the bottom right", Shape::Outline, 300, 190, 340, 210, FrameAtTheCorner()},
      {"frame off the screen", Shape::Outline, -20, 50, -10, 60, {}},
      {"frame of one pixel", Shape::Outline, 5, 7, 5, 7, {{5, 7}}},
      {"frame of one row", Shape::Outline, 3, 9, 8, 9, Block(3, 9, 8, 9)},
      {"square", Shape::Filled, 2, 2, 8, 8, Block(2, 2, 8, 8)},
      {"square reversed", Shape::Filled, 8, 8, 2, 2, Block(2, 2, 8, 8)},
      {"fill over the top left", Shape::Filled, -5, -5, 5, 5, Block(0, 0, 5, 5)},
      {"fill off the screen", Shape::Filled, -20, 50, -10, 60, {}},
      {"fill below the screen", Shape::Filled, 10, 200, 20, 300, {}},
      {"fill past every edge", Shape::Filled, -32768, 32767, 32767, -32768, Block(0, 0, 319, 199)},
  };
  for (const BoxCase& c : cases) {
    ClearPixels();
    Draw(c, 7);
    // The first check finds stray pixels whatever their colour, the second proves that the
    // expected ones carry colour 7.
    EXPECT_EQ(DrawnPixels(), c.expected) << c.name;
    EXPECT_EQ(PixelsOf(7), c.expected) << c.name;
  }
}

TEST_F(BoxTest, TheGridFrameHas640Pixels) {
  screen.DrawBox(0, 0, 160, 160, 255);
  EXPECT_EQ(PixelsOf(255).size(), 640u);
}

TEST_F(BoxTest, MinusOneDrawsInTheCurrentColour) {
  machine.video.currentColor = 9;
  screen.DrawBox(1, 1, 3, 3, -1);
  screen.FillBox(10, 10, 11, 11, -1);
  // The 3 by 3 outline leaves its centre empty and has 8 pixels; the 2 by 2 filled box has 4.
  EXPECT_EQ(PixelsOf(9).size(), 8u + 4u);
}

TEST_F(BoxTest, ColoursOutsideThePaletteFailWithNothingDrawn) {
  // Just below -1, just above 255, and the 16-bit minimum: only -1 to 255 is accepted.
  for (const int16_t color : {-2, 256, -32768}) {
    EXPECT_EQ(FailureOf([&] { screen.DrawBox(0, 0, 5, 5, color); }), kIllegalFunctionCall);
    EXPECT_EQ(FailureOf([&] { screen.FillBox(0, 0, 5, 5, color); }), kIllegalFunctionCall);
  }
  EXPECT_TRUE(DrawnPixels().empty());
}

TEST_F(BoxTest, NothingIsDrawnOnTheTextScreen) {
  // Setting the mode directly skips everything Select does, so the pixels stay clear and a later
  // drawing would show.
  machine.video.mode = ScreenMode::Text;
  const uint64_t generation = machine.video.generation;
  EXPECT_EQ(FailureOf([&] { screen.DrawBox(0, 0, 5, 5, 1); }), kIllegalFunctionCall);
  EXPECT_EQ(FailureOf([&] { screen.FillBox(0, 0, 5, 5, 1); }), kIllegalFunctionCall);
  EXPECT_TRUE(DrawnPixels().empty());
  EXPECT_EQ(machine.video.generation, generation);
}

TEST_F(BoxTest, ADrawingIsShownOnceTheLockIsFree) {
  const int changes = host.screenChanges;
  const uint64_t generation = machine.video.generation;
  screen.FillBox(0, 0, 5, 5, 1);
  // One box gives one notice, however many pixels it sets, and the host must not be called while
  // the lock is held.
  EXPECT_EQ(host.screenChanges, changes + 1);
  EXPECT_EQ(host.noticesUnderLock, 0);
  EXPECT_GT(machine.video.generation, generation);

  // A box wholly off the screen changes nothing a viewer could see.
  screen.FillBox(-9, -9, -1, -1, 1);
  EXPECT_EQ(host.screenChanges, changes + 1);
}

}  // namespace
}  // namespace tintdeck::testing
