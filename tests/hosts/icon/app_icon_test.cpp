// The icon at every designed size: swatches large enough to tell apart, each
// of its own colour, whole and sharp, on the black screen inside the white
// frame, with transparent rounded corners.
#include "hosts/icon/app_icon.hpp"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>
#include <string>

namespace tintdeck {
namespace {

using Pixel = std::array<uint8_t, 4>;

Pixel At(const IconImage& icon, int x, int y) {
  const uint8_t* p = &icon.rgba[4 * (y * icon.size + x)];
  return {p[0], p[1], p[2], p[3]};
}

class AppIconAtEverySize : public ::testing::TestWithParam<int> {};

TEST_P(AppIconAtEverySize, SwatchesAreWholeDistinctAndLargeEnoughToRead) {
  const int size = GetParam();
  const IconLayout layout = IconLayoutFor(size);
  const IconImage icon = DrawAppIcon(size);
  ASSERT_EQ(icon.size, size);
  ASSERT_EQ(icon.rgba.size(), 4u * size * size);
  // A swatch under 5 pixels is a speck; a small icon shows a few large ones.
  EXPECT_GE(layout.cell, 5);
  EXPECT_GE(layout.gap, 1);
  EXPECT_LE(layout.across * 8, size);

  std::set<Pixel> colours;
  const int origin = layout.frame + layout.inset;
  for (int row = 0; row < layout.across; ++row) {
    for (int column = 0; column < layout.across; ++column) {
      const int x0 = origin + column * (layout.cell + layout.gap);
      const int y0 = origin + row * (layout.cell + layout.gap);
      const Pixel colour = At(icon, x0, y0);
      EXPECT_EQ(colour[3], 255);
      for (int y = y0; y < y0 + layout.cell; ++y) {
        for (int x = x0; x < x0 + layout.cell; ++x) {
          ASSERT_EQ(At(icon, x, y), colour)
              << "swatch " << column << "," << row << " at " << x << "," << y;
        }
      }
      // Black between the swatch and its right neighbour, unless the cursor rings it.
      if (column + 1 < layout.across && !(layout.cursor && row == 1 && column <= 1)) {
        EXPECT_EQ(At(icon, x0 + layout.cell, y0), (Pixel{0, 0, 0, 255}));
      }
      colours.insert(colour);
    }
  }
  EXPECT_EQ(colours.size(), static_cast<std::size_t>(layout.across * layout.across));
  EXPECT_EQ(colours.count(Pixel{0, 0, 0, 255}), 0u) << "no swatch is the black of the screen";
}

TEST_P(AppIconAtEverySize, FramedInWhiteWithTransparentRoundedCorners) {
  const int size = GetParam();
  const IconImage icon = DrawAppIcon(size);
  const int last = size - 1;
  for (const auto& [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
    EXPECT_EQ(At(icon, x, y)[3], 0) << x << "," << y;
  }
  const int middle = size / 2;
  for (const auto& [x, y] : {std::pair{middle, 0}, {0, middle}, {last, middle}, {middle, last}}) {
    EXPECT_EQ(At(icon, x, y), (Pixel{255, 255, 255, 255})) << x << "," << y;
  }
  // Inside the frame, before the first swatch: the black screen.
  const IconLayout layout = IconLayoutFor(size);
  EXPECT_EQ(At(icon, middle, layout.frame + layout.inset - 1), (Pixel{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(DesignedSizes, AppIconAtEverySize, ::testing::ValuesIn(kIconSizes),
                         [](const auto& info) { return "Size" + std::to_string(info.param); });

TEST(AppIcon, TheCursorRingsOneSwatchWhereThereIsRoomForIt) {
  for (const int size : kIconSizes) {
    const IconLayout layout = IconLayoutFor(size);
    const IconImage icon = DrawAppIcon(size);
    const int x = layout.frame + layout.inset + layout.cell + layout.gap;
    const Pixel left = At(icon, x - 1, x + layout.cell / 2);
    EXPECT_EQ(left == (Pixel{255, 255, 255, 255}), layout.cursor) << size;
    EXPECT_EQ(layout.cursor, size >= 32) << size;
  }
}

TEST(AppIcon, TheWindowsIconIsADesignedSize) {
  EXPECT_NO_THROW(IconLayoutFor(kWindowIconSize));
}

TEST(AppIcon, RefusesSizesItIsNotDesignedAt) {
  for (const int size : {-16, 0, 1, 15, 17, 100, 512}) {
    EXPECT_THROW(DrawAppIcon(size), std::invalid_argument) << size;
  }
}

}  // namespace
}  // namespace tintdeck
