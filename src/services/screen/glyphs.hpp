// The shapes of the PC character set (code page 437), one per code 0..255:
// 8 x 8 for text on the graphics screen, 8 x 16 for the text screen at VGA
// text resolution. Rows run top to bottom; bit 7 of a row is its leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace tintdeck {

using Glyph8x8 = std::array<uint8_t, 8>;
using Glyph8x16 = std::array<uint8_t, 16>;

const Glyph8x8& GraphicsGlyph(uint8_t code);
const Glyph8x16& TextGlyph(uint8_t code);

}  // namespace tintdeck
