// The VGA BIOS default 256-colour palette, built the way the BIOS lays it out:
// the 16 text colours, a grey ramp, nine rings of hues and a black tail.
#include <array>
#include <cstdint>

#include "services/screen/graphics_screen.hpp"

namespace tintdeck {
namespace {

using Palette = std::array<Level6, 256>;

constexpr uint8_t kDim = 42;     // two thirds of full intensity
constexpr uint8_t kBright = 21;  // what the intensity bit adds to every level

// Slot 6 is brown rather than dark yellow: the BIOS halves its green.
void AddStandardColours(Palette& palette) {
  for (int i = 0; i < 16; ++i) {
    const uint8_t extra = (i & 8) != 0 ? kBright : 0;
    Level6& slot = palette[i];
    slot.blue = static_cast<uint8_t>(((i & 1) != 0 ? kDim : 0) + extra);
    slot.green = static_cast<uint8_t>(((i & 2) != 0 ? kDim : 0) + extra);
    slot.red = static_cast<uint8_t>(((i & 4) != 0 ? kDim : 0) + extra);
  }
  palette[6].green = kBright;
}

void AddGreyRamp(Palette& palette) {
  constexpr std::array<uint8_t, 16> kGreys = {0,  5,  8,  11, 14, 17, 20, 24,
                                              28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) palette[16 + i] = Level6{kGreys[i], kGreys[i], kGreys[i]};
}

// One ring walks blue, magenta, red, yellow, green, cyan and back towards blue
// in 24 steps, one level at a time moving between its lowest and highest.
void AddRing(Palette& palette, int first, const std::array<uint8_t, 5>& level) {
  const uint8_t low = level[0];
  const uint8_t high = level[4];
  for (int j = 0; j < 24; ++j) {
    Level6 colour;
    if (j <= 4) {
      colour = {level[j], low, high};
    } else if (j <= 8) {
      colour = {high, low, level[8 - j]};
    } else if (j <= 12) {
      colour = {high, level[j - 8], low};
    } else if (j <= 16) {
      colour = {level[16 - j], high, low};
    } else if (j <= 20) {
      colour = {low, high, level[j - 16]};
    } else {
      colour = {low, level[24 - j], high};
    }
    palette[first + j] = colour;
  }
}

// Three brightnesses (full, medium, dark), each at high, medium and low
// saturation.
void AddHueRings(Palette& palette) {
  constexpr std::array<std::array<uint8_t, 5>, 9> kRingLevels = {{
      {0, 16, 31, 47, 63},
      {31, 39, 47, 55, 63},
      {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},
      {14, 17, 21, 24, 28},
      {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},
      {8, 10, 12, 14, 16},
      {11, 12, 13, 15, 16},
  }};
  for (int ring = 0; ring < 9; ++ring) AddRing(palette, 32 + 24 * ring, kRingLevels[ring]);
}

Palette BuildDefaultPalette() {
  Palette palette{};  // slots 248..255 stay black
  AddStandardColours(palette);
  AddGreyRamp(palette);
  AddHueRings(palette);
  return palette;
}

}  // namespace

const std::array<Level6, 256>& DefaultPalette() {
  static const Palette palette = BuildDefaultPalette();
  return palette;
}

}  // namespace tintdeck
