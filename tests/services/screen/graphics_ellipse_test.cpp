// Circles, ellipses and arcs: exact outlines, clipping, arcs and refusals.
#include <optional>

#include "graphics_screen_fixture.hpp"

namespace tintdeck::testing {
namespace {

// The float nearest to two pi, and the largest angle the tests expect to be accepted; the next
// float up, 6.2831860f, is refused below.
constexpr float kFullTurn = 6.2831855f;

class EllipseTest : public GraphicsScreenTest {
 protected:
  void SetUp() override { Select(); }

  // Clears the screen first, so the result holds this one shape only and two calls can be compared
  // as sets. An omitted angle or aspect is passed on as absent, which is not the same as passing
  // zero.
  PixelSet Outline(int16_t cx, int16_t cy, float radius, std::optional<float> start = std::nullopt,
                   std::optional<float> end = std::nullopt,
                   std::optional<float> aspect = std::nullopt) {
    ClearPixels();
    screen.DrawEllipse(cx, cy, radius, 12, start, end, aspect);
    return DrawnPixels();
  }
};

struct Span {
  int left, right, top, bottom;
  friend bool operator==(const Span&, const Span&) = default;
};

Span SpanOf(const PixelSet& set) {
  // The starting bounds lie outside the screen on the wrong side, so the first pixel replaces all
  // four. An empty set keeps them inverted and cannot match a real span.
  Span span{1000, -1000, 1000, -1000};
  for (const auto& [x, y] : set) {
    span.left = std::min(span.left, x);
    span.right = std::max(span.right, x);
    span.top = std::min(span.top, y);
    span.bottom = std::max(span.bottom, y);
  }
  return span;
}

// Lets a failed comparison print the two spans in readable form.
std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << "columns " << s.left << ".." << s.right << " rows " << s.top << ".." << s.bottom;
}

TEST_F(EllipseTest, RadiusZeroIsTheCentrePixel) {
  EXPECT_EQ(Outline(160, 100, 0), (PixelSet{{160, 100}}));
  EXPECT_EQ(Outline(160, 100, 0.5f), (PixelSet{{160, 100}}));  // halves go to even: 0
}

TEST_F(EllipseTest, OutlinesReachTheirScaledAxes) {
  struct Case {
    float radius;
    std::optional<float> aspect;
    std::size_t pixels;  // 0: not checked
    Span span;
  };
  // The shorter axis is (A x radius + 128) div 256, with A the aspect times 256, rounded. For
  // radius 15 and aspect 0.8 that is (205 x 15 + 128) div 256 = 12, hence rows 88 to 112 around
  // row 100.
  const Case cases[] = {
      {15, 0.8f, 76, {145, 175, 88, 112}},         // A = 205: 15 by 12
      {10, std::nullopt, 0, {150, 170, 92, 108}},  // the default 213/256: 10 by 8
      {15, 1.25f, 76, {148, 172, 85, 115}},        // A = 256 / 1.25 = 205 across: 12 by 15
      {20, 1.0f, 0, {140, 180, 80, 120}},          // a true circle
      {40, std::nullopt, 0, {120, 200, 67, 133}},  // (213 x 40 + 128) div 256 = 33
  };
  for (const Case& c : cases) {
    const PixelSet outline = Outline(160, 100, c.radius, std::nullopt, std::nullopt, c.aspect);
    EXPECT_EQ(SpanOf(outline), c.span) << "radius " << c.radius;
    if (c.pixels != 0) {
      EXPECT_EQ(outline.size(), c.pixels) << "radius " << c.radius;
    }
  }
}

TEST_F(EllipseTest, AnAspectAboveOneSqueezesTheOtherAxis) {
  const PixelSet flat = Outline(160, 100, 15, std::nullopt, std::nullopt, 0.8f);
  const PixelSet tall = Outline(160, 100, 15, std::nullopt, std::nullopt, 1.25f);
  PixelSet transposed;
  // Swaps the two offsets from the centre: (175, 100), the right end of the flat shape, becomes
  // (160, 115), the lowest pixel of the tall one.
  for (const auto& [x, y] : flat) transposed.insert({160 + (y - 100), 100 + (x - 160)});
  EXPECT_EQ(tall, transposed);
}

TEST_F(EllipseTest, OutlinesAreSymmetricAboutTheirCentre) {
  // Even radius 90 spans only columns 70 to 250 and rows 25 to 175, so clipping cannot spoil the
  // symmetry.
  for (const float radius : {1.0f, 7.0f, 33.0f, 90.0f}) {
    const PixelSet outline = Outline(160, 100, radius);
    for (const auto& [x, y] : outline) {
      // 320 - x mirrors about column 160 and 200 - y about row 100, so the sums are twice the
      // centre coordinates.
      EXPECT_TRUE(outline.count({320 - x, y}) && outline.count({x, 200 - y}))
          << radius << ": " << x << "," << y;
    }
  }
}

TEST_F(EllipseTest, TheRadiusRoundsHalvesToEven) {
  // 2.5 goes down to 2 while 3.5 goes up to 4, which neither truncation nor rounding halves
  // upwards would give.
  EXPECT_EQ(Outline(160, 100, 2.5f), Outline(160, 100, 2));
  EXPECT_EQ(Outline(160, 100, 3.5f), Outline(160, 100, 4));
  EXPECT_EQ(Outline(160, 100, 9.49f), Outline(160, 100, 9));
}

TEST_F(EllipseTest, AHugeCircleShowsOnlyTheCornerItPasses) {
  // Radius 200 is 166 rows high, and the curve passes about 160 across and 100 down from its
  // centre. Only the left edge is 160 columns away, the right one being 159, so a single corner is
  // hit. Moving the centre up to row 99 puts the bottom edge 100 rows away and the hit moves to
  // (0, 199).
  EXPECT_EQ(Outline(160, 100, 200), (PixelSet{{0, 0}}));
  EXPECT_EQ(Outline(160, 99, 200), (PixelSet{{0, 199}}));
  EXPECT_TRUE(Outline(160, 100, 32767).empty());
}

TEST_F(EllipseTest, TheLowerArcIncludesBothEndsOfTheDiameter) {
  // Angles grow anticlockwise from the right while rows grow downwards, so an arc from 3.14 to 0
  // runs through the bottom. The height is (213 x 10 + 128) div 256 = 8, which puts the lowest row
  // at 108; row 100 holds the two ends, 150 and 170.
  PixelSet expected = {{150, 100}, {150, 101}, {150, 102}, {151, 103}, {151, 104},
                       {152, 105}, {153, 106}, {167, 106}, {168, 105}, {169, 103},
                       {169, 104}, {170, 100}, {170, 101}, {170, 102}};
  AddRow(expected, 107, 154, 156);
  AddRow(expected, 108, 157, 163);
  AddRow(expected, 107, 164, 166);
  ASSERT_EQ(expected.size(), 27u);
  EXPECT_EQ(Outline(160, 100, 10, 3.14f, 0.0f), expected);
}

TEST_F(EllipseTest, ArcsSplitTheOutline) {
  const PixelSet whole = Outline(160, 100, 25);
  // A start of zero, an end of a full turn, or both together must cut nothing away.
  EXPECT_EQ(Outline(160, 100, 25, 0.0f), whole);
  EXPECT_EQ(Outline(160, 100, 25, std::nullopt, kFullTurn), whole);
  EXPECT_EQ(Outline(160, 100, 25, 0.0f, kFullTurn), whole);

  PixelSet halves = Outline(160, 100, 25, 0.0f, 3.14159f);
  const PixelSet lower = Outline(160, 100, 25, 3.14159f, 0.0f);
  // The upper half may touch row 100 but not pass below it. The halves may share their end pixels,
  // because they are joined as sets.
  for (const auto& [x, y] : halves) EXPECT_LE(y, 100) << x << "," << y;
  halves.insert(lower.begin(), lower.end());
  EXPECT_EQ(halves, whole);

  // Start and end alone keep the part after the start and before the end.
  const PixelSet fromTop = Outline(160, 100, 25, 1.5707964f);
  const PixelSet toTop = Outline(160, 100, 25, std::nullopt, 1.5707964f);
  // A quarter turn is the top of the circle, so an end there leaves the upper right quarter, and a
  // start there leaves the other three.
  for (const auto& [x, y] : toTop) EXPECT_TRUE(x >= 160 && y <= 100) << x << "," << y;
  for (const auto& [x, y] : fromTop) EXPECT_TRUE(x <= 160 || y >= 100) << x << "," << y;
  PixelSet both = fromTop;
  both.insert(toTop.begin(), toTop.end());
  // The union proves that no pixel is lost at the cut; the bounds above prove that neither part
  // strays into the other's quarter.
  EXPECT_EQ(both, whole);
}

TEST_F(EllipseTest, MinusOneDrawsInTheCurrentColour) {
  machine.video.currentColor = 33;
  // Radius zero sets one pixel, which is enough to show the colour used.
  screen.DrawEllipse(160, 100, 0, -1);
  EXPECT_EQ(PixelsOf(33), (PixelSet{{160, 100}}));
}

TEST_F(EllipseTest, RefusedArgumentsDrawNothing) {
  struct Case {
    const char* name;
    float radius;
    int16_t color;
    std::optional<float> start, end;
    int failure;
  };
  // 32767.6 rounds to 32768, one more than 16 bits can hold, and so counts as an overflow, whereas
  // a negative radius is an illegal argument. The two angle cases lie just beyond a full turn, the
  // last by a single float step.
  const Case cases[] = {
      {"negative radius", -1, 1, {}, {}, kIllegalFunctionCall},
      {"radius past 16 bits", 32767.6f, 1, {}, {}, kOverflow},
      {"radius far past 16 bits", 1e30f, 1, {}, {}, kOverflow},
      {"colour below -1", 10, -2, {}, {}, kIllegalFunctionCall},
      {"start past a full turn", 10, 1, 6.3f, {}, kIllegalFunctionCall},
      {"end past a full turn", 10, 1, 0.0f, 6.2831860f, kIllegalFunctionCall},
  };
  for (const Case& c : cases) {
    const uint64_t generation = machine.video.generation;
    EXPECT_EQ(FailureOf([&] { screen.DrawEllipse(160, 100, c.radius, c.color, c.start, c.end); }),
              c.failure)
        << c.name;
    // The screen is not cleared between cases, so one refused call that drew something would also
    // fail the cases after it.
    EXPECT_TRUE(DrawnPixels().empty()) << c.name;
    EXPECT_EQ(machine.video.generation, generation) << c.name;
  }
}

TEST_F(EllipseTest, NothingIsDrawnOnTheTextScreen) {
  machine.video.mode = ScreenMode::Text;
  EXPECT_EQ(FailureOf([&] { screen.DrawEllipse(160, 100, 10, 1); }), kIllegalFunctionCall);
  EXPECT_TRUE(DrawnPixels().empty());
}

}  // namespace
}  // namespace tintdeck::testing
