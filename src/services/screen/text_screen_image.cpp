// The text screen as a person sees it: 25 rows of 8 x 16 glyphs, 640 x 400
// pixels for 80 columns, with every cell twice as wide for 40 columns.
#include <array>
#include <cstddef>

#include "services/screen/glyphs.hpp"
#include "services/screen/screen_image.hpp"

namespace tintdeck {
namespace {

constexpr int kImageWidth = 640;
constexpr int kGlyphRows = 16;
constexpr int kImageHeight = VideoState::kTextRows * kGlyphRows;

// The 16 text colours in 6-bit levels: bit 0 blue, bit 1 green, bit 2 red at
// two thirds, bit 3 adds a third to all three; colour 6 is brown, not a dark
// yellow, because its green is halved.
Level6 TextColorLevels(int color) {
  const uint8_t bright = (color & 8) ? 21 : 0;
  Level6 level{static_cast<uint8_t>(((color & 4) ? 42 : 0) + bright),
               static_cast<uint8_t>(((color & 2) ? 42 : 0) + bright),
               static_cast<uint8_t>(((color & 1) ? 42 : 0) + bright)};
  if (color == 6) level.green = 21;
  return level;
}

using Rgb = std::array<uint8_t, 3>;

std::array<Rgb, 16> TextColorsRgb() {
  std::array<Rgb, 16> colors{};
  for (int i = 0; i < 16; ++i) {
    const Level6 level = TextColorLevels(i);
    colors[i] = {LevelToIntensity(level.red), LevelToIntensity(level.green),
                 LevelToIntensity(level.blue)};
  }
  return colors;
}

}  // namespace

RgbImage ShowTextScreen(const VideoState& video, bool blinkOn) {
  static const std::array<Rgb, 16> colors = TextColorsRgb();
  RgbImage image{kImageWidth, kImageHeight, {}};
  image.rgb.assign(static_cast<std::size_t>(kImageWidth) * kImageHeight * 3, 0);
  const int columns = video.console.columns == 40 ? 40 : VideoState::kMaxTextColumns;
  const int scale = kImageWidth / (8 * columns);  // 1 for 80 columns, 2 for 40
  for (int row = 1; row <= VideoState::kTextRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const TextCell& cell = video.Cell(row, column);
      const Rgb& background = colors[(cell.attribute >> 4) & 7];
      // A blinking cell shows its foreground only in the visible half of the blink.
      const bool shown = !(cell.attribute & 0x80) || blinkOn;
      const Rgb& foreground = shown ? colors[cell.attribute & 15] : background;
      const Glyph8x16& glyph = TextGlyph(cell.code);
      for (int y = 0; y < kGlyphRows; ++y) {
        uint8_t* out =
            &image.rgb[(static_cast<std::size_t>((row - 1) * kGlyphRows + y) * kImageWidth +
                        (column - 1) * 8 * scale) *
                       3];
        for (int x = 0; x < 8 * scale; ++x) {
          const Rgb& rgb = (glyph[y] & (0x80 >> (x / scale))) ? foreground : background;
          *out++ = rgb[0];
          *out++ = rgb[1];
          *out++ = rgb[2];
        }
      }
    }
  }
  return image;
}

}  // namespace tintdeck
