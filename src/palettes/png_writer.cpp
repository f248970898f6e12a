// Each row is filtered so that what repeats in it, or repeats the row above,
// becomes runs of zeros or of one pixel, the two repeats the stream looks
// for.
#include "palettes/png_writer.hpp"

#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "palettes/zlib_stream.hpp"

namespace tintdeck {
namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1A\n";
constexpr uint8_t kFilterSub = 1;
constexpr uint8_t kFilterUp = 2;

void PutWord(std::string& bytes, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(word >> shift);
}

// One chunk: its length, type, data and the CRC-32 of type and data.
void PutChunk(std::string& file, const char* type, std::string_view data) {
  PutWord(file, static_cast<uint32_t>(data.size()));
  const std::size_t typeAt = file.size();
  file.append(type, 4).append(data);
  PutWord(file, Crc32(0, reinterpret_cast<const uint8_t*>(&file[typeAt]), file.size() - typeAt));
}

// Width and height, 8 bits each of red, green and blue, no interlacing;
// then the print resolution in dots a metre (an inch is 0.0254 m).
void PutHeader(std::string& file, uint32_t width, uint32_t height, int dotsPerInch) {
  file.assign(kSignature, 8);
  std::string header;
  PutWord(header, width);
  PutWord(header, height);
  header.append("\x08\x02\0\0\0", 5);
  PutChunk(file, "IHDR", header);
  if (dotsPerInch <= 0) return;
  const auto perMetre =
      static_cast<uint32_t>((static_cast<int64_t>(dotsPerInch) * 10000 + 127) / 254);
  std::string resolution;
  PutWord(resolution, perMetre);
  PutWord(resolution, perMetre);
  resolution += '\x01';  // the metre
  PutChunk(file, "pHYs", resolution);
}

// The row filtered by Sub (each byte less the one a pixel to its left) or Up
// (less the one above), whichever leaves bytes that sum to less taken as
// signed, PNG's own rule of thumb: a row of text is runs of zeros after Sub,
// a row like the one above all zeros after Up.
void Filter(const std::vector<uint8_t>& row, const std::vector<uint8_t>& above,
            std::vector<uint8_t>& filtered) {
  const auto left = [&row](std::size_t i) { return i >= 3 ? row[i - 3] : uint8_t{0}; };
  const auto size = [](int difference) {
    const auto byte = static_cast<int8_t>(static_cast<uint8_t>(difference));
    return byte < 0 ? -byte : byte;
  };
  int64_t sub = 0;
  int64_t up = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    sub += size(row[i] - left(i));
    up += size(row[i] - above[i]);
  }
  const bool byUp = up <= sub;
  filtered[0] = byUp ? kFilterUp : kFilterSub;
  for (std::size_t i = 0; i < row.size(); ++i) {
    filtered[i + 1] = static_cast<uint8_t>(row[i] - (byUp ? above[i] : left(i)));
  }
}

}  // namespace

std::string EncodePngRows(PngRows& rows, int scale, int dotsPerInch) {
  const int width = rows.Width();
  const int height = rows.Height();
  if (width <= 0 || height <= 0) {
    throw std::invalid_argument("PNG encoding needs a non-empty image");
  }
  if (scale < 1 || scale > 64) throw std::invalid_argument("PNG scale must be 1..64");
  const std::size_t rowBytes = static_cast<std::size_t>(width) * scale * 3;
  std::string file;
  PutHeader(file, static_cast<uint32_t>(width) * scale, static_cast<uint32_t>(height) * scale,
            dotsPerInch * scale);
  std::vector<uint8_t> source(static_cast<std::size_t>(width) * 3);
  std::vector<uint8_t> above(rowBytes, 0);
  std::vector<uint8_t> row(rowBytes);
  std::vector<uint8_t> filtered(rowBytes + 1);
  ZlibStream stream;
  for (int y = 0; y < height; ++y) {
    rows.FillRow(y, source.data());
    for (std::size_t x = 0; x < source.size(); x += 3) {
      for (int k = 0; k < scale; ++k) std::memcpy(&row[(x * scale) + k * 3], &source[x], 3);
    }
    for (int k = 0; k < scale; ++k) {
      Filter(row, above, filtered);
      above = row;
      stream.Add(filtered.data(), filtered.size());
    }
  }
  stream.Finish();
  PutChunk(file, "IDAT", stream.Encoded());
  PutChunk(file, "IEND", {});
  return file;
}

}  // namespace tintdeck
