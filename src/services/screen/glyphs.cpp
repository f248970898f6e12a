// The glyph tables come from the installed console fonts, made at build time
// by tools/glyph_maker into glyph_tables.inc.
#include "services/screen/glyphs.hpp"

namespace tintdeck {
namespace {

#include "glyph_tables.inc"

}  // namespace

const Glyph8x8& GraphicsGlyph(uint8_t code) {
  return kGlyphs8x8[code];
}
const Glyph8x16& TextGlyph(uint8_t code) {
  return kGlyphs8x16[code];
}

}  // namespace tintdeck
