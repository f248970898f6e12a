// The labels are the program's own glyphs, so a name shows as the
// information line shows it, in the PC character set.
#include "hosts/virtual/palette_sheet.hpp"

#include <algorithm>
#include <cstring>

#include "machine/color_text.hpp"
#include "services/screen/glyphs.hpp"

namespace tintdeck {
namespace {

using L = SheetLayout;
// Black as red, green, blue bytes, used both for the lettering and for the frame around each
// swatch.
constexpr uint8_t kInk[3] = {0, 0, 0};
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
// A name runs over two lines under its swatch; a longer one ends in '~'.
constexpr std::size_t kLabelColumns = 19;
// One buffer serves the title and every row of tiles, so it is as tall as the taller of the two;
// with less, FillRow would read past the end for the other.
constexpr int kBandHeight = std::max(L::kTileHeight, L::kFirstTileTop);

}  // namespace

// The row count rounds up, so a last row holding a single colour still counts in full, and no
// colours at all give zero rows. The buffer is one band at three bytes a pixel, not the whole
// sheet, so memory does not grow with the number of colours.
PaletteSheet::PaletteSheet(const std::vector<LoadedColor>& colors, std::string_view library)
    : colors_(colors),
      title_(std::string(library) + ": " + std::to_string(colors.size()) +
             (colors.size() == 1 ? " colour" : " colours")),
      rows_(static_cast<int>((colors.size() + L::kColumns - 1) / L::kColumns)),
      pixels_(static_cast<std::size_t>(L::kWidth) * kBandHeight * 3) {}

// With no colours the sheet still has its title area and the bottom margin.
int PaletteSheet::Height() const {
  return L::kFirstTileTop + rows_ * L::kTileHeight + L::kMargin;
}

// Rows are meant to be asked for from top to bottom: a band is drawn when its first row is wanted
// and then copied from, while jumping between bands redraws each time. y must not be negative, and
// rgb needs room for kWidth * 3 bytes.
void PaletteSheet::FillRow(int y, uint8_t* rgb) {
  // Band -1 is the title area. Rows of the bottom margin land beyond the last row of tiles, where
  // DrawBand finds no colour to draw and leaves white.
  const int band = y < L::kFirstTileTop ? -1 : (y - L::kFirstTileTop) / L::kTileHeight;
  if (band != band_) DrawBand(band);
  std::memcpy(rgb, &pixels_[static_cast<std::size_t>(y - bandTop_) * L::kWidth * 3],
              static_cast<std::size_t>(L::kWidth) * 3);
}

void PaletteSheet::DrawBand(int band) {
  band_ = band;
  // Set before anything is drawn, because Fill clips and addresses its rows relative to this top.
  bandTop_ = band < 0 ? 0 : L::kFirstTileTop + band * L::kTileHeight;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{255});  // white paper
  if (band < 0) {
    Write(L::kMargin + L::kSwatchLeft, L::kMargin, title_);
    return;
  }
  const int first = band * L::kColumns;
  // The last row of tiles may be partly filled, so the end is cut to the number of colours.
  const int last = std::min<int>(first + L::kColumns, static_cast<int>(colors_.size()));
  for (int i = first; i < last; ++i) DrawTile(i);
}

// Only what falls inside the band is drawn.
void PaletteSheet::Fill(int left, int top, int width, int height, const uint8_t (&color)[3]) {
  // Clipping is vertical only: the caller must keep left and left + width within the sheet, or the
  // pixels run into a neighbouring row.
  const int from = std::max(top, bandTop_);
  const int to = std::min(top + height, bandTop_ + kBandHeight);
  for (int y = from; y < to; ++y) {
    uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y - bandTop_) * L::kWidth + left) * 3];
    for (int x = 0; x < width; ++x, pixel += 3) std::memcpy(pixel, color, 3);
  }
}

void PaletteSheet::Write(int left, int top, std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int x0 = left + static_cast<int>(i) * kGlyphWidth;
    // A character that would reach into the right margin ends the text; nothing wraps.
    if (x0 + kGlyphWidth > L::kWidth - L::kMargin) return;
    const Glyph8x16& glyph = TextGlyph(static_cast<uint8_t>(bytes[i]));
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int bit = 0; bit < kGlyphWidth; ++bit) {
        // The top bit of a glyph row is its leftmost pixel.
        if ((glyph[row] & (0x80 >> bit)) != 0) Fill(x0 + bit, top + row, 1, 1, kInk);
      }
    }
  }
}

void PaletteSheet::DrawTile(int i) {
  const LoadedColor& color = colors_[i];
  const int left = L::TileLeft(i) + L::kSwatchLeft;
  const int top = L::TileTop(i) + L::kSwatchTop;
  const uint8_t swatch[3] = {static_cast<uint8_t>(EightBit(color.red, color.assumedGamma)),
                             static_cast<uint8_t>(EightBit(color.green, color.assumedGamma)),
                             static_cast<uint8_t>(EightBit(color.blue, color.assumedGamma))};
  // The black box is one pixel larger on each side and the swatch covers its middle, which leaves
  // a thin frame that keeps a white colour visible on the paper. The order matters.
  Fill(left - 1, top - 1, L::kSwatchWidth + 2, L::kSwatchHeight + 2, kInk);
  Fill(left, top, L::kSwatchWidth, L::kSwatchHeight, swatch);
  std::string first = color.name.substr(0, kLabelColumns);
  std::string second = color.name.size() > kLabelColumns ? color.name.substr(kLabelColumns) : "";
  // A name of 38 characters fills both lines exactly; one of 39 leaves 20 for the second line,
  // which become 18 and '~'.
  if (second.size() > kLabelColumns) second = second.substr(0, kLabelColumns - 1) + "~";
  const int textTop = top + L::kSwatchHeight + 6;
  Write(left + 2, textTop, first);
  Write(left + 2, textTop + kGlyphHeight, second);
  // Straight under the name, whether it took one line or two.
  Write(left + 2, textTop + (second.empty() ? 1 : 2) * kGlyphHeight, HexColor(color));
}

}  // namespace tintdeck
