#include "machine/frame_scaler.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace tintdeck {
namespace {

TEST(LetterboxFrameTest, TheLargest4By3FrameOfWholeUnitsSitsInTheMiddle) {
  struct Case {
    int width, height;
    FrameRect frame;
  };
  const Case cases[] = {
      {1280, 960, {0, 0, 1280, 960}},      // exactly 4:3
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {640, 1000, {0, 260, 640, 480}},     // tall: bars above and below
      {1001, 302, {300, 1, 400, 300}},     // 100 units; an odd pixel over stays at the right
      {3, 100, {}},                        // not one unit wide: nothing to show
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxFrame(c.width, c.height), c.frame) << c.width << " x " << c.height;
  }
}

TEST(WholeMultipleFrameTest, TheLargestWholeMultipleOf320By240SitsInTheMiddle) {
  struct Case {
    int width, height;
    FrameRect frame;
  };
  const Case cases[] = {
      {800, 600, {80, 60, 640, 480}},      // 2x, not 2.5x
      {1920, 1080, {320, 60, 1280, 960}},  // 4x
      {1170, 2532, {105, 906, 960, 720}},  // a phone of 390 x 844 at three device pixels to one
      {3200, 2400, {0, 0, 3200, 2400}},    // 10x exactly
      {319, 1000, {}},                     // under 1x: none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WholeMultipleFrame(c.width, c.height), c.frame) << c.width << " x " << c.height;
  }
}

TEST(PlanFrameTest, EnlargesByTheSmallestWholeNumbersThatReachTheFrame) {
  struct Case {
    int sourceWidth, sourceHeight, outputWidth, outputHeight, across, down;
  };
  const Case cases[] = {
      {320, 200, 1280, 960, 4, 5},   // 1280 x 1000, shrunk to 960 down
      {320, 200, 1920, 1080, 5, 6},  // 1600 x 1200 into 1440 x 1080
      {640, 400, 1280, 960, 2, 3},   // the text screen
      {320, 200, 200, 150, 1, 1},    // a small window only shrinks
  };
  for (const Case& c : cases) {
    const FramePlan plan = PlanFrame(c.sourceWidth, c.sourceHeight, c.outputWidth, c.outputHeight);
    EXPECT_EQ(plan.frame, LetterboxFrame(c.outputWidth, c.outputHeight));
    EXPECT_EQ(plan.across, c.across) << c.outputWidth << " x " << c.outputHeight;
    EXPECT_EQ(plan.down, c.down) << c.outputWidth << " x " << c.outputHeight;
  }
}

TEST(AxisTapsTest, AnExactMultipleRepeatsEveryPixelWithoutBlending) {
  const auto taps = FrameScaler::AxisTaps(320, 4, 1280);
  ASSERT_EQ(taps.size(), 1280u);
  for (int i = 0; i < 1280; ++i) {
    EXPECT_EQ(taps[i], (FrameScaler::Tap{i / 4, i / 4, 0})) << i;
  }
}

TEST(AxisTapsTest, OnlyTheEdgesBetweenPixelsBlendAndEachPixelKeepsItsSize) {
  struct Case {
    int source, factor, frame;
  };
  for (const Case c : {Case{200, 5, 960}, Case{200, 6, 1080}, Case{320, 5, 1440}}) {
    const auto taps = FrameScaler::AxisTaps(c.source, c.factor, c.frame);
    std::vector<int> pure(c.source, 0);
    int blended = 0;
    for (std::size_t i = 0; i < taps.size(); ++i) {
      const FrameScaler::Tap& tap = taps[i];
      // The linear filter's sample point, computed the plain way.
      const double point = (i + 0.5) * c.source * c.factor / c.frame - 0.5;
      const double fraction = point - std::floor(point);
      const int near = static_cast<int>(std::floor(point)) / c.factor;
      if (tap.weight == 0) {
        EXPECT_EQ(tap.second, tap.first);
        ++pure[tap.first];
      } else {
        ++blended;
        EXPECT_EQ(tap.first, near) << i;
        EXPECT_EQ(tap.second, tap.first + 1) << i;
        EXPECT_LE(std::abs(tap.weight - 256 * fraction), 0.5 + 1e-9) << i;
      }
      if (i > 0) {
        EXPECT_GE(tap.first, taps[i - 1].first);
      }
    }
    // At most one blended line per edge, and every pixel shows as whole lines
    // within one of each other.
    EXPECT_LE(blended, c.source - 1);
    const auto [fewest, most] = std::minmax_element(pure.begin(), pure.end());
    EXPECT_LE(*most - *fewest, 1) << c.source << " into " << c.frame;
    EXPECT_GE(*fewest, c.frame / c.source - 1);
  }
}

// Red and blue pixels in stripes of one, the hardest picture for the cache of rows.
std::vector<uint8_t> Checkerboard(int width, int height) {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool red = (x + y) % 2 == 0;
      rgb.insert(rgb.end(), {uint8_t(red ? 255 : 0), uint8_t(x), uint8_t(red ? 0 : 255)});
    }
  }
  return rgb;
}

TEST(FrameScalerTest, EveryPixelIsTheTwoAxesBlendOfItsFourNeighbours) {
  const int width = 32;
  const int height = 20;
  const auto rgb = Checkerboard(width, height);
  const FramePlan plan = PlanFrame(width, height, 200, 140);  // frame 184 x 138 at (8, 1)
  const int pitch = 200;
  std::vector<uint32_t> out(pitch * 140, 0xDEADBEEF);
  FrameScaler scaler;
  scaler.Scale(rgb, width, height, plan, kXrgbPixels,
               out.data() + plan.frame.y * pitch + plan.frame.x, pitch);
  const auto columns = FrameScaler::AxisTaps(width, plan.across, plan.frame.width);
  const auto rows = FrameScaler::AxisTaps(height, plan.down, plan.frame.height);
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < pitch; ++x) {
      const uint32_t got = out[y * pitch + x];
      const int fx = x - plan.frame.x;
      const int fy = y - plan.frame.y;
      if (fx < 0 || fy < 0 || fx >= plan.frame.width || fy >= plan.frame.height) {
        ASSERT_EQ(got, 0xDEADBEEF) << "letterbox touched at " << x << ", " << y;
        continue;
      }
      const auto& across = columns[fx];
      const auto& down = rows[fy];
      for (int channel = 0; channel < 3; ++channel) {
        const auto at = [&](int sx, int sy) {
          return double(rgb[(sy * width + sx) * 3 + channel]);
        };
        const double wx = across.weight / 256.0;
        const double wy = down.weight / 256.0;
        const double top =
            at(across.first, down.first) * (1 - wx) + at(across.second, down.first) * wx;
        const double bottom =
            at(across.first, down.second) * (1 - wx) + at(across.second, down.second) * wx;
        const double expected = top * (1 - wy) + bottom * wy;
        const int value = (got >> (16 - 8 * channel)) & 0xFF;
        ASSERT_LE(std::abs(value - expected), 0.5 + 1e-9)
            << x << ", " << y << " channel " << channel;
      }
    }
  }
}

TEST(FrameScalerTest, APartRedoneAfterAChangeMatchesTheWholeFrameScaledAgain) {
  const int width = 32;
  const int height = 20;
  const FramePlan plan = PlanFrame(width, height, 184, 138);  // 6 x 7, shrunk both ways
  struct Case {
    FrameRect changed;
  };
  for (const Case c : {Case{{0, 0, 1, 1}}, Case{{10, 5, 3, 2}}, Case{{31, 19, 1, 1}},
                       Case{{0, 8, 32, 1}}, Case{{0, 0, 32, 20}}}) {
    const auto before = Checkerboard(width, height);
    auto after = before;
    for (int y = c.changed.y; y < c.changed.y + c.changed.height; ++y) {
      for (int x = c.changed.x; x < c.changed.x + c.changed.width; ++x) {
        after[(y * width + x) * 3 + 1] ^= 0xFF;
      }
    }
    std::vector<uint32_t> whole(184 * 138);
    std::vector<uint32_t> patched(184 * 138);
    FrameScaler scaler;
    scaler.Scale(after, width, height, plan, kXrgbPixels, whole.data(), 184);
    scaler.Scale(before, width, height, plan, kXrgbPixels, patched.data(), 184);
    const FrameRect part =
        scaler.ScalePart(after, width, height, plan, c.changed, kXrgbPixels, patched.data(), 184);
    EXPECT_EQ(patched, whole) << c.changed.x << ", " << c.changed.y;
    // The part reaches at most one output pixel past the changed pixels' own.
    EXPECT_LE(part.width, (c.changed.width * 6 * 184 + 191) / 192 + 2);
    EXPECT_LE(part.height, (c.changed.height * 7 * 138 + 139) / 140 + 2);
  }
}

TEST(FrameScalerTest, TwoBandsGiveTheSamePixelsAsOnePass) {
  const int width = 320;
  const int height = 200;
  std::vector<uint8_t> rgb(width * height * 3);
  uint32_t seed = 12345;
  for (uint8_t& byte : rgb) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  struct Window {
    int width, height;
    FrameRect changed;
  };
  const Window windows[] = {
      {1280, 960, {0, 0, width, height}},
      {1920, 1080, {0, 0, width, height}},  // full screen, letterboxed
      {1366, 768, {0, 0, width, height}},
      {643, 481, {0, 0, width, height}},
      {1920, 1080, {37, 51, 90, 70}},  // a part inside the frame
  };
  for (const Window& w : windows) {
    const FramePlan plan = PlanFrame(width, height, w.width, w.height);
    const auto rows = FrameScaler::AxisTaps(height, plan.down, plan.frame.height);
    for (const PixelLayout layout : {kXrgbPixels, kRgbaBytes}) {
      const int pitch = w.width;
      std::vector<uint32_t> whole(static_cast<std::size_t>(pitch) * w.height, 0xDEADBEEF);
      uint32_t* origin = whole.data() + plan.frame.y * pitch + plan.frame.x;
      FrameScaler scaler;
      const FrameRect part =
          scaler.ScalePart(rgb, width, height, plan, w.changed, layout, origin, pitch);
      ASSERT_GT(part.height, 2);
      const int bottom = part.y + part.height;
      // Splits on a line that repeats the one above, on a blended line, and
      // next to the part's edges.
      std::vector<int> splits = {part.y + 1, part.y + part.height / 2, bottom - 1};
      bool repeat = false;
      bool blended = false;
      for (int y = part.y + 1; y < bottom; ++y) {
        if (!repeat && rows[y] == rows[y - 1]) {
          splits.push_back(y);
          repeat = true;
        }
        if (!blended && rows[y].weight != 0 && rows[y] != rows[y - 1]) {
          splits.push_back(y);
          blended = true;
        }
      }
      EXPECT_TRUE(repeat);
      EXPECT_TRUE(blended);
      for (const int split : splits) {
        std::vector<uint32_t> banded(whole.size(), 0xDEADBEEF);
        uint32_t* bandedOrigin = banded.data() + plan.frame.y * pitch + plan.frame.x;
        FrameScaler bands;
        ASSERT_EQ(bands.Reach(rgb, width, height, plan, w.changed), part);
        FrameScaler::Lines top;
        FrameScaler::Lines lower;
        // The lower band first: its first line must not lean on the one above.
        bands.ScaleBand(rgb, part, split, bottom, layout, bandedOrigin, pitch, lower);
        bands.ScaleBand(rgb, part, part.y, split, layout, bandedOrigin, pitch, top);
        ASSERT_TRUE(banded == whole) << w.width << " x " << w.height << " split at " << split
                                     << " red at " << layout.redShift;
      }
    }
  }
}

TEST(FrameScalerTest, TheLayoutPlacesTheChannelsAndTheAlpha) {
  const std::vector<uint8_t> rgb = {10, 20, 30};
  const FramePlan plan = PlanFrame(1, 1, 4, 3);
  std::vector<uint32_t> out(12);
  FrameScaler scaler;
  scaler.Scale(rgb, 1, 1, plan, kRgbaBytes, out.data(), 4);
  for (uint32_t pixel : out) EXPECT_EQ(pixel, 0xFF1E140Au);
  scaler.Scale(rgb, 1, 1, plan, kXrgbPixels, out.data(), 4);
  for (uint32_t pixel : out) EXPECT_EQ(pixel, 0x000A141Eu);
}

TEST(FrameScalerTest, AShortImageOrAnEmptyFrameWritesNothing) {
  const std::vector<uint8_t> rgb(10, 255);  // less than the 2 x 2 pixels it claims
  std::vector<uint32_t> out(12, 7);
  FrameScaler scaler;
  scaler.Scale(rgb, 2, 2, PlanFrame(2, 2, 4, 3), kXrgbPixels, out.data(), 4);
  scaler.Scale(rgb, 1, 1, PlanFrame(1, 1, 3, 3), kXrgbPixels, out.data(), 4);
  for (uint32_t pixel : out) EXPECT_EQ(pixel, 7u);
}

}  // namespace
}  // namespace tintdeck
