// The labelled palette sheet: a grid of swatches, each colour's name and hex
// value (with its opacity when it lets light through) under it in the console's 8 x 16 font, black
// on white, seven to a row so that a row is 1240 pixels: an A4 page's width at 150 dots an inch. A
// library of any length makes a sheet of any height, so it is drawn one row of tiles at a time as
// the encoder asks for its pixel rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/loaded_color.hpp"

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

  // The top left corner of colour i's tile.
  static int TileLeft(int i) { return kMargin + (i % kColumns) * kTileWidth; }
  static int TileTop(int i) { return kFirstTileTop + (i / kColumns) * kTileHeight; }
};

class PaletteSheet {
 public:
  PaletteSheet(const std::vector<LoadedColor>& colors, std::string_view library);

  int Width() const { return SheetLayout::kWidth; }
  int Height() const;
  // Row y's Width() * 3 bytes of red, green and blue, rows asked for in order.
  void FillRow(int y, uint8_t* rgb);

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
  int rows_;
  // The band of pixel rows drawn: -1 the title, n the nth row of tiles.
  int band_ = -2;
  int bandTop_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace tintdeck
