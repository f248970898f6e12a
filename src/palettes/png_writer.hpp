// Images too large to hold as PNG files, made one row at a time, with the
// project's own encoder (zlib_stream.hpp): the palette sheets, which every
// host writes, the page as the programs do, to the byte.
#pragma once

#include <cstdint>
#include <string>

namespace tintdeck {

// An image made row by row, as the encoder asks for its rows, in order.
class PngRows {
 public:
  virtual ~PngRows() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Row y's Width() * 3 bytes of red, green and blue.
  virtual void FillRow(int y, uint8_t* rgb) = 0;
};

// The PNG file of the rows, its bytes as a string's, each pixel repeated scale x scale times (scale
// 1..64), only one enlarged row held at a time, with dotsPerInch * scale as
// its print resolution. Throws std::invalid_argument for an empty image or a
// scale outside that.
std::string EncodePngRows(PngRows& rows, int scale, int dotsPerInch);

}  // namespace tintdeck
