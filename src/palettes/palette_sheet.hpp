// The labelled palette sheet: A4 pages at 150 dots an inch (1240 x 1754
// pixels), each with the library's name and its page number at the top and
// a grid of swatches, seven to a row and twelve rows to a page, each
// colour's name (wrapped at a word's end) and hex value (with its opacity
// when it lets light through) under it in the console's 8 x 16 font, black
// on white. A page is drawn one row of tiles at a time as the encoder asks
// for its pixel rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/loaded_color.hpp"
#include "palettes/png_writer.hpp"

namespace tintdeck {

struct SheetLayout {
  static constexpr int kColumns = 7;
  static constexpr int kMargin = 18;
  static constexpr int kTileWidth = 172;
  static constexpr int kTileHeight = 140;
  static constexpr int kTitleHeight = 32;  // the library's name and the count, then a gap
  // Each swatch, inside its tile, with a one-pixel black frame around it.
  static constexpr int kSwatchLeft = 8;
  static constexpr int kSwatchTop = 8;
  static constexpr int kSwatchWidth = 156;
  static constexpr int kSwatchHeight = 72;
  static constexpr int kWidth = 2 * kMargin + kColumns * kTileWidth;
  static constexpr int kFirstTileTop = kMargin + kTitleHeight;
  static constexpr int kHeight = 1754;  // 297 mm at 150 dots an inch
  static constexpr int kRowsPerPage = (kHeight - kFirstTileTop - kMargin) / kTileHeight;
  static constexpr int kPerPage = kRowsPerPage * kColumns;

  // The page of colour i, from 0, and the top left corner of its tile there.
  static int PageOf(int i) { return i / kPerPage; }
  static int TileLeft(int i) { return kMargin + (i % kColumns) * kTileWidth; }
  static int TileTop(int i) { return kFirstTileTop + (i % kPerPage / kColumns) * kTileHeight; }
  // However many colours, at least one page.
  static int Pages(std::size_t colors) {
    return colors == 0 ? 1 : static_cast<int>((colors + kPerPage - 1) / kPerPage);
  }
};

// A name under its swatch, in the console font's glyphs (kStandIn for a
// character it lacks): one line of up to 19, or a second of the rest, cut
// with a '~' when even that is too long. The first line ends after the last
// blank, '_' or '-' that fits, or before a capital after a small letter.
struct SheetLabel {
  static constexpr int kStandIn = -1;
  std::vector<int> first, second;
};
SheetLabel SheetLabelOf(std::string_view name);

class PaletteSheet final : public PngRows {
 public:
  // Page `page` (from 0) of the sheet of the colours.
  PaletteSheet(const std::vector<LoadedColor>& colors, std::string_view library, int page);

  int Width() const override { return SheetLayout::kWidth; }
  int Height() const override { return SheetLayout::kHeight; }
  // Row y's Width() * 3 bytes of red, green and blue, rows asked for in order.
  void FillRow(int y, uint8_t* rgb) override;

 private:
  void DrawBand(int band);
  void Fill(int left, int top, int width, int height, const uint8_t (&color)[3]);
  void Write(int left, int top, std::string_view bytes);
  void Write(int left, int top, std::vector<int>::const_iterator from,
             std::vector<int>::const_iterator to);
  void FillSeeThrough(int left, int top, const uint8_t (&color)[3], int opacity);
  void DrawTile(int i);

  const std::vector<LoadedColor>& colors_;
  std::string title_;
  int first_;  // the first colour of the page
  int last_;   // and the one after its last
  // The band of pixel rows drawn: -1 the title, n the nth row of tiles.
  int band_ = -2;
  int bandTop_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace tintdeck
