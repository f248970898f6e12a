// Each row is filtered so that what repeats in it, or repeats the row above,
// becomes runs of zeros or of one pixel, the two repeats the stream looks
// for.
#include "palettes/png_writer.hpp"

#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "palettes/zlib_stream.hpp"

namespace tintdeck {
namespace {

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kFilterSub = 1;
constexpr uint8_t kFilterUp = 2;
// The image data is handed on in chunks of at least this many bytes.
constexpr std::size_t kChunkBytes = 1 << 16;

void PutWord(std::vector<uint8_t>& bytes, uint32_t word) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<uint8_t>(word >> shift));
}

// One chunk: its length, type, data and the CRC-32 of type and data.
void PutChunk(const ByteSink& out, std::string_view type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  chunk.reserve(data.size() + 12);
  PutWord(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  PutWord(chunk, Crc32(0, chunk.data() + 4, chunk.size() - 4));
  out(chunk.data(), chunk.size());
}

// Width and height, 8 bits each of red, green and blue, no interlacing;
// then the print resolution in dots a metre (an inch is 0.0254 m).
void PutHeader(const ByteSink& out, uint32_t width, uint32_t height, int dotsPerInch) {
  out(kSignature, sizeof kSignature);
  std::vector<uint8_t> header;
  PutWord(header, width);
  PutWord(header, height);
  header.insert(header.end(), {8, 2, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  if (dotsPerInch <= 0) return;
  const auto perMetre =
      static_cast<uint32_t>((static_cast<int64_t>(dotsPerInch) * 10000 + 127) / 254);
  std::vector<uint8_t> resolution;
  PutWord(resolution, perMetre);
  PutWord(resolution, perMetre);
  resolution.push_back(1);  // the metre
  PutChunk(out, "pHYs", resolution);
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

void WritePngRows(const ByteSink& out, int width, int height, int scale, int dotsPerInch,
                  const std::function<void(int y, uint8_t* rgb)>& fillRow) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("PNG encoding needs a non-empty image");
  if (scale < 1 || scale > 64) throw std::invalid_argument("PNG scale must be 1..64");
  const std::size_t rowBytes = static_cast<std::size_t>(width) * scale * 3;
  PutHeader(out, static_cast<uint32_t>(width) * scale, static_cast<uint32_t>(height) * scale,
            dotsPerInch * scale);
  std::vector<uint8_t> source(static_cast<std::size_t>(width) * 3);
  std::vector<uint8_t> above(rowBytes, 0);
  std::vector<uint8_t> row(rowBytes);
  std::vector<uint8_t> filtered(rowBytes + 1);
  ZlibStream stream;
  for (int y = 0; y < height; ++y) {
    fillRow(y, source.data());
    for (std::size_t x = 0; x < source.size(); x += 3) {
      for (int k = 0; k < scale; ++k) std::memcpy(&row[(x * scale) + k * 3], &source[x], 3);
    }
    for (int k = 0; k < scale; ++k) {
      Filter(row, above, filtered);
      above = row;
      stream.Add(filtered.data(), filtered.size());
      if (stream.Encoded().size() >= kChunkBytes) {
        PutChunk(out, "IDAT", stream.Encoded());
        stream.Encoded().clear();
      }
    }
  }
  stream.Finish();
  PutChunk(out, "IDAT", stream.Encoded());
  PutChunk(out, "IEND", {});
}

}  // namespace tintdeck
