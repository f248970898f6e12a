// The screen's pictures as PNG over libpng, for the recorder's snapshots,
// which only the native programs take. libpng reports its errors by longjmp,
// so the encoding itself runs in a frame that holds nothing needing
// destruction.
#include "palettes/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <functional>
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

// One row, each pixel repeated scale times across.
void EnlargeRow(const uint8_t* from, int width, int scale, uint8_t* row) {
  for (int x = 0; x < width; ++x, from += 3) {
    for (int k = 0; k < scale; ++k, row += 3) std::memcpy(row, from, 3);
  }
}

// The rows are made in `source` and enlarged into `enlarged`; each is handed
// over scale times, so the encoder never needs more than one enlarged row;
// false when libpng gave up.
bool WriteRows(png_structp png, png_infop info, const RowSource& rows, int scale, uint8_t* source,
               png_bytep enlarged) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width) * scale,
               static_cast<png_uint_32>(rows.height) * scale, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Pictures of flat swatches and text pack smaller without a filter chosen
  // row by row, and a third of the packing effort keeps them within a few
  // kilobytes at a fifth of the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < rows.height; ++y) {
    rows.fillRow(y, source);
    EnlargeRow(source, rows.width, scale, enlarged);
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
void Encode(const RowSource& rows, int scale, PngOutput& output) {
  std::vector<uint8_t> source(static_cast<std::size_t>(rows.width) * 3);
  std::vector<uint8_t> row(static_cast<std::size_t>(rows.width) * scale * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("PNG encoder could not start");
  png_infop info = png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &output, AppendBytes, FlushNothing);
    written = WriteRows(png, info, rows, scale, source.data(), row.data());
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
  Encode(RowsOf(image), scale, output);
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
  try {
    Encode(RowsOf(image), scale, output);
  } catch (const std::ios_base::failure&) {
    fail();
  }
  file.close();
  if (!file) fail();
}

}  // namespace tintdeck
