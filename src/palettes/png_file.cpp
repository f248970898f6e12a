// The screen's pictures as PNG over libpng, for the recorder's snapshots,
// which only the native programs take. libpng reports its errors by longjmp,
// so the encoding itself runs in a frame that holds nothing needing
// destruction.
#include "palettes/png_file.hpp"

#include <png.h>

#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tintdeck {
namespace {

// Where the encoded bytes go: memory, or a file as they come.
struct PngOutput {
  std::vector<uint8_t>* bytes = nullptr;
  std::ostream* file = nullptr;
  bool outOfMemory = false;
  bool writeFailed = false;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  if (output->file != nullptr) {
    output->file->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
    output->writeFailed = !*output->file;
  } else {
    try {
      output->bytes->insert(output->bytes->end(), data, data + length);
    } catch (...) {
      output->outOfMemory = true;
    }
  }
  // Outside the handler: png_error leaves this frame by longjmp.
  if (output->outOfMemory || output->writeFailed) png_error(png, "cannot store the image");
}

void FlushNothing(png_structp) {}

// What is encoded: the rows of an image, one at a time.
struct RowSource {
  int width = 0;
  int height = 0;
  std::function<void(int y, uint8_t* rgb)> fillRow;
};

RowSource RowsOf(const RgbImage& image) {
  return {image.width, image.height, [&image](int y, uint8_t* rgb) {
            std::memcpy(rgb, &image.rgb[static_cast<std::size_t>(y) * image.width * 3],
                        static_cast<std::size_t>(image.width) * 3);
          }};
}

// One row, each pixel of `bytes` bytes repeated scale times across.
void EnlargeRow(const uint8_t* from, int width, int scale, int bytes, uint8_t* row) {
  for (int x = 0; x < width; ++x, from += bytes) {
    for (int k = 0; k < scale; ++k, row += bytes) std::memcpy(row, from, bytes);
  }
}

// The screen shows at most 256 colours at once, its palette's: its pictures
// are written with a palette of their own colours, in the order they first
// appear, each pixel a byte, a third of what packing RGB takes. An image of
// more colours has none.
struct Indexed {
  std::vector<png_color> palette;
  std::vector<uint8_t> pixels;
};

std::optional<Indexed> IndexedOf(const RgbImage& image) {
  constexpr std::size_t kSlots = 1024;  // a table four times the most colours
  std::array<uint32_t, kSlots> keys{};  // a colour's 24 bits, plus one; 0 for none
  std::array<uint8_t, kSlots> indexes{};
  Indexed indexed;
  indexed.pixels.resize(image.rgb.size() / 3);
  uint32_t lastKey = 0;  // most pixels are their left neighbour's colour
  uint8_t lastIndex = 0;
  for (std::size_t i = 0; i < indexed.pixels.size(); ++i) {
    const uint8_t* rgb = &image.rgb[i * 3];
    const uint32_t key = (uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]) + 1;
    if (key == lastKey) {
      indexed.pixels[i] = lastIndex;
      continue;
    }
    std::size_t slot = (key * 2654435761u) % kSlots;
    while (keys[slot] != 0 && keys[slot] != key) slot = (slot + 1) % kSlots;
    if (keys[slot] == 0) {
      if (indexed.palette.size() == 256) return std::nullopt;
      keys[slot] = key;
      indexes[slot] = static_cast<uint8_t>(indexed.palette.size());
      indexed.palette.push_back(png_color{rgb[0], rgb[1], rgb[2]});
    }
    indexed.pixels[i] = indexes[slot];
    lastKey = key;
    lastIndex = indexes[slot];
  }
  return indexed;
}

// The rows are made in `source` and enlarged into `enlarged`; each is handed
// over scale times, so the encoder never needs more than one enlarged row;
// false when libpng gave up.
bool WriteRows(png_structp png, png_infop info, const RowSource& rows, const Indexed* indexed,
               int scale, uint8_t* source, png_bytep enlarged) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width) * scale,
               static_cast<png_uint_32>(rows.height) * scale, 8,
               indexed != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed != nullptr) {
    png_set_PLTE(png, info, indexed->palette.data(), static_cast<int>(indexed->palette.size()));
  }
  // Pictures of flat swatches and text pack smaller without a filter chosen
  // row by row, and a third of the packing effort keeps them within a few
  // kilobytes at a fifth of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < rows.height; ++y) {
    if (indexed != nullptr) {
      const uint8_t* row = &indexed->pixels[static_cast<std::size_t>(y) * rows.width];
      EnlargeRow(row, rows.width, scale, 1, enlarged);
    } else {
      rows.fillRow(y, source);
      EnlargeRow(source, rows.width, scale, 3, enlarged);
    }
    for (int k = 0; k < scale; ++k) png_write_row(png, enlarged);
  }
  png_write_end(png, nullptr);
  return true;
}

void CheckImage(const RgbImage& image, int scale) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    throw std::invalid_argument("PNG encoding needs a non-empty image of width x height pixels");
  }
  if (scale < 1 || scale > 64) throw std::invalid_argument("PNG scale must be 1..64");
}

// Encodes into output; throws as EncodePng does.
void Encode(const RowSource& rows, const Indexed* indexed, int scale, PngOutput& output) {
  std::vector<uint8_t> source(static_cast<std::size_t>(rows.width) * 3);
  std::vector<uint8_t> row(static_cast<std::size_t>(rows.width) * scale * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("PNG encoder could not start");
  png_infop info = png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &output, AppendBytes, FlushNothing);
    written = WriteRows(png, info, rows, indexed, scale, source.data(), row.data());
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  if (output.outOfMemory) throw std::bad_alloc();
  if (output.writeFailed) throw std::ios_base::failure("write failed");
  if (!written) throw std::runtime_error("PNG encoding failed");
}

}  // namespace

std::vector<uint8_t> EncodePng(const RgbImage& image, int scale) {
  std::vector<uint8_t> bytes;
  PngOutput output;
  output.bytes = &bytes;
  CheckImage(image, scale);
  const std::optional<Indexed> indexed = IndexedOf(image);
  Encode(RowsOf(image), indexed ? &*indexed : nullptr, scale, output);
  return bytes;
}

void WritePngFile(const std::string& path, const RgbImage& image, int scale) {
  CheckImage(image, scale);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  auto fail = [&] {
    throw std::runtime_error("cannot write PNG file " + path + ": " + std::strerror(errno));
  };
  if (!file) fail();
  PngOutput output;
  output.file = &file;
  const std::optional<Indexed> indexed = IndexedOf(image);
  try {
    Encode(RowsOf(image), indexed ? &*indexed : nullptr, scale, output);
  } catch (const std::ios_base::failure&) {
    fail();
  }
  file.close();
  if (!file) fail();
}

}  // namespace tintdeck
