// What the VGA held: display memory, the colour table, the text cells, and the
// BIOS's text cursor bookkeeping. Plain data; services change it, hosts show it.
#pragma once

#include <array>
#include <cstdint>

namespace tintdeck {

enum class ScreenMode : uint8_t {
  Startup,   // the mode found at start-up: nothing of ours is shown
  Graphics,  // 320 x 200 pixels of palette indices
  Text,      // 25 rows of character cells, 40 or 80 columns
};

// Only 6 bits per level reach the VGA's DAC.
struct Level6 {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Level6&, const Level6&) = default;
};

struct TextCell {
  uint8_t code = 32;
  uint8_t attribute = 0x07;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// The text cursor, colours and window that the console keeps for whichever
// screen is selected. Rows and columns count from 1.
struct ConsoleState {
  int16_t columns = 80;
  int16_t rows = 25;
  int16_t row = 1;
  int16_t column = 1;  // columns + 1 is the past-the-end state
  int16_t windowTop = 1;
  int16_t windowBottom = 24;
  int16_t foreground = 7;  // palette index on the graphics screen, 0..31 on the text screen
  int16_t background = 0;
  uint8_t attribute = 0x07;      // text screen: what new characters get
  uint8_t fillAttribute = 0x07;  // text screen: what scrolling and clearing leave
  bool colourSwitch = false;
};

struct VideoState {
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kTextRows = 25;
  static constexpr int kMaxTextColumns = 80;

  ScreenMode mode = ScreenMode::Startup;
  std::array<uint8_t, kWidth * kHeight> pixels{};  // pixel (x, y) at 320 * y + x
  std::array<Level6, 256> palette{};
  uint8_t currentColor = 15;  // the colour of drawing calls that name none
  // Text screen cells, row after row, kMaxTextColumns apart whatever the width.
  std::array<TextCell, kTextRows * kMaxTextColumns> cells{};
  ConsoleState console;
  // Bumped by every change a viewer could see, so a host presents only then.
  uint64_t generation = 0;

  uint8_t& Pixel(int x, int y) { return pixels[kWidth * y + x]; }
  uint8_t Pixel(int x, int y) const { return pixels[kWidth * y + x]; }
  TextCell& Cell(int row, int column) { return cells[kMaxTextColumns * (row - 1) + (column - 1)]; }
  const TextCell& Cell(int row, int column) const {
    return cells[kMaxTextColumns * (row - 1) + (column - 1)];
  }
};

}  // namespace tintdeck
