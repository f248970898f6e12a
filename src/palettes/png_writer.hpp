// Images too large to hold as PNG files, made one row at a time, with the
// project's own encoder (zlib_stream.hpp): the palette sheets, which every
// host writes, the page as the programs do, to the byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace tintdeck {

// Where the encoded bytes go, as they come.
using ByteSink = std::function<void(const uint8_t* bytes, std::size_t count)>;

// fillRow(y, rgb) fills row y's width * 3 bytes, rows asked for in order.
// Each pixel is repeated scale x scale times (scale 1..64), only one enlarged
// row held at a time, with dotsPerInch * scale as its print resolution.
// Throws std::invalid_argument for an empty image or a scale outside that;
// whatever `out` throws goes through.
void WritePngRows(const ByteSink& out, int width, int height, int scale, int dotsPerInch,
                  const std::function<void(int y, uint8_t* rgb)>& fillRow);

}  // namespace tintdeck
