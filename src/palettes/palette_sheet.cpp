// The labels are the program's own glyphs: a name in UTF-8 shows each
// character the console font has, and a name that is not UTF-8 shows as the
// information line shows it, in the PC character set. A character the font
// lacks is a '?' white on black.
#include "palettes/palette_sheet.hpp"

#include <algorithm>
#include <cstring>

#include "machine/color_text.hpp"
#include "machine/name_text.hpp"
#include "palettes/palette_text.hpp"
#include "services/screen/glyphs.hpp"

namespace tintdeck {
namespace {

using L = SheetLayout;
constexpr uint8_t kInk[3] = {0, 0, 0};
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
// A name runs over two lines under its swatch; a longer one ends in '~'.
constexpr std::size_t kLabelColumns = 19;
constexpr int kBandHeight = std::max(L::kTileHeight, L::kFirstTileTop);
// The light and dark squares behind a colour that lets light through.
constexpr int kCheckSize = 12;
constexpr uint8_t kCheckLight = 255;
constexpr uint8_t kCheckDark = 191;

// The glyphs of a label, SheetLabel::kStandIn for a character the font lacks.
std::vector<int> GlyphsOf(std::string_view bytes) {
  std::vector<int> glyphs;
  for (const char32_t c : NameCharacters(bytes)) {
    // The screen draws a glyph for each control byte too.
    const bool control = c < 0x20 || c == 0x7F;
    const std::optional<uint8_t> pc = control ? static_cast<uint8_t>(c) : PcByteOf(c);
    glyphs.push_back(pc ? *pc : SheetLabel::kStandIn);
  }
  return glyphs;
}

bool IsWordEnd(int glyph) {
  return glyph == ' ' || glyph == '_' || glyph == '-';
}

// Where the first line of a label ends: after the last blank, '_' or '-' that
// fits, or before a capital after a small letter, else where the line is full.
std::size_t FirstLineLength(const std::vector<int>& glyphs) {
  if (glyphs.size() <= kLabelColumns) return glyphs.size();
  for (std::size_t end = kLabelColumns; end > kLabelColumns / 2; --end) {
    if (IsWordEnd(glyphs[end - 1])) return end;
    const bool capital = glyphs[end] >= 'A' && glyphs[end] <= 'Z';
    if (capital && glyphs[end - 1] >= 'a' && glyphs[end - 1] <= 'z') return end;
  }
  return kLabelColumns;
}

}  // namespace

SheetLabel SheetLabelOf(std::string_view name) {
  std::vector<int> glyphs = GlyphsOf(name);
  const std::size_t first = FirstLineLength(glyphs);
  SheetLabel label;
  label.first.assign(glyphs.begin(), glyphs.begin() + static_cast<std::ptrdiff_t>(first));
  label.second.assign(glyphs.begin() + static_cast<std::ptrdiff_t>(first), glyphs.end());
  if (label.second.size() > kLabelColumns) {
    label.second.resize(kLabelColumns);
    label.second.back() = '~';
  }
  return label;
}

PaletteSheet::PaletteSheet(const std::vector<LoadedColor>& colors, std::string_view library,
                           int page)
    : colors_(colors),
      title_(std::string(library) + ": " + std::to_string(colors.size()) +
             (colors.size() == 1 ? " colour" : " colours") + ", page " + std::to_string(page + 1) +
             " of " + std::to_string(L::Pages(colors.size()))),
      first_(page * L::kPerPage),
      last_(std::min<int>(first_ + L::kPerPage, static_cast<int>(colors.size()))),
      pixels_(static_cast<std::size_t>(L::kWidth) * kBandHeight * 3) {}

void PaletteSheet::FillRow(int y, uint8_t* rgb) {
  const int band = y < L::kFirstTileTop ? -1 : (y - L::kFirstTileTop) / L::kTileHeight;
  if (band != band_) DrawBand(band);
  std::memcpy(rgb, &pixels_[static_cast<std::size_t>(y - bandTop_) * L::kWidth * 3],
              static_cast<std::size_t>(L::kWidth) * 3);
}

void PaletteSheet::DrawBand(int band) {
  band_ = band;
  bandTop_ = band < 0 ? 0 : L::kFirstTileTop + band * L::kTileHeight;
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{255});  // white paper
  if (band < 0) {
    Write(L::kMargin + L::kSwatchLeft, L::kMargin, title_);
    return;
  }
  const int first = first_ + band * L::kColumns;
  const int last = std::min(first + L::kColumns, last_);
  for (int i = first; i < last; ++i) DrawTile(i);
}

// Only what falls inside the band is drawn.
void PaletteSheet::Fill(int left, int top, int width, int height, const uint8_t (&color)[3]) {
  const int from = std::max(top, bandTop_);
  const int to = std::min(top + height, bandTop_ + kBandHeight);
  for (int y = from; y < to; ++y) {
    uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y - bandTop_) * L::kWidth + left) * 3];
    for (int x = 0; x < width; ++x, pixel += 3) std::memcpy(pixel, color, 3);
  }
}

void PaletteSheet::Write(int left, int top, std::string_view bytes) {
  const std::vector<int> glyphs = GlyphsOf(bytes);
  Write(left, top, glyphs.begin(), glyphs.end());
}

void PaletteSheet::Write(int left, int top, std::vector<int>::const_iterator from,
                         std::vector<int>::const_iterator to) {
  for (int x0 = left; from != to; ++from, x0 += kGlyphWidth) {
    if (x0 + kGlyphWidth > L::kWidth - L::kMargin) return;
    const bool standIn = *from == SheetLabel::kStandIn;
    const Glyph8x16& glyph = TextGlyph(standIn ? uint8_t{'?'} : static_cast<uint8_t>(*from));
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int bit = 0; bit < kGlyphWidth; ++bit) {
        if (((glyph[row] & (0x80 >> bit)) != 0) != standIn) Fill(x0 + bit, top + row, 1, 1, kInk);
      }
    }
  }
}

// The right half of the swatch shows the colour over light and dark squares,
// as much of them as it lets through.
void PaletteSheet::FillSeeThrough(int left, int top, const uint8_t (&color)[3], int opacity) {
  const int from = std::max(top, bandTop_);
  const int to = std::min(top + L::kSwatchHeight, bandTop_ + kBandHeight);
  const int half = L::kSwatchWidth / 2;
  for (int y = from; y < to; ++y) {
    for (int x = half; x < L::kSwatchWidth; ++x) {
      const bool light = ((x - half) / kCheckSize + (y - top) / kCheckSize) % 2 == 0;
      const int under = light ? kCheckLight : kCheckDark;
      uint8_t mixed[3];
      for (int k = 0; k < 3; ++k) {
        mixed[k] = static_cast<uint8_t>((color[k] * opacity + under * (255 - opacity) + 127) / 255);
      }
      Fill(left + x, y, 1, 1, mixed);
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
  Fill(left - 1, top - 1, L::kSwatchWidth + 2, L::kSwatchHeight + 2, kInk);
  Fill(left, top, L::kSwatchWidth, L::kSwatchHeight, swatch);
  const int opacity = EightBitOpacity(color);
  if (opacity < 255) FillSeeThrough(left, top, swatch, opacity);
  const SheetLabel label = SheetLabelOf(color.name);
  const int textTop = top + L::kSwatchHeight + 6;
  Write(left + 2, textTop, label.first.cbegin(), label.first.cend());
  Write(left + 2, textTop + kGlyphHeight, label.second.cbegin(), label.second.cend());
  // Straight under the name, whether it took one line or two.
  Write(left + 2, textTop + (label.second.empty() ? 1 : 2) * kGlyphHeight, CssColor(color));
}

}  // namespace tintdeck
