// PNG encoding over libpng. libpng reports its errors by longjmp, so the
// encoding itself runs in a frame that holds nothing needing destruction.
#include "hosts/virtual/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace tintdeck {
namespace {

// What AppendBytes gets through libpng's io pointer. It lives in EncodePng's frame, which a
// longjmp back to WriteRows leaves intact, so the flag can still be read afterwards.
struct PngOutput {
  std::vector<uint8_t>* bytes;
  bool outOfMemory;
};

// A C++ exception must not travel through libpng's C frames, so a failed insert is caught, noted
// in the flag and turned into libpng's own kind of error.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
  try {
    output->bytes->insert(output->bytes->end(), data, data + length);
  } catch (...) {
    output->outOfMemory = true;
  }
  // Outside the handler: png_error leaves this frame by longjmp.
  if (output->outOfMemory) png_error(png, "out of memory");
}

// The bytes go to memory, so there is nothing to flush. Passing a null pointer instead would
// select libpng's default, which takes the io pointer for a FILE.
void FlushNothing(png_structp) {}

// Rows are the scaled image's rows, ready to hand over; returns false when
// libpng gave up.
bool WriteRows(png_structp png, png_infop info, png_bytep* rows, png_uint_32 width,
               png_uint_32 height) {
  // Has to precede the other libpng calls here: png_error in any of them comes back to this point
  // with a non-zero value.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

// Encodes wholly in memory. The vectors belong to this frame rather than to WriteRows, so they are
// destroyed normally whether encoding succeeds or fails.
std::vector<uint8_t> EncodePng(const RgbImage& image, int scale) {
  // The size is worked out in size_t, and must match exactly since rows are addressed by it: 320 x
  // 200 needs 192000 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
    throw std::invalid_argument("PNG encoding needs a non-empty image of width x height pixels");
  }
  if (scale < 1 || scale > 64) throw std::invalid_argument("PNG scale must be 1..64");
  const png_uint_32 width = static_cast<png_uint_32>(image.width) * scale;
  const png_uint_32 height = static_cast<png_uint_32>(image.height) * scale;
  std::vector<uint8_t> pixels = EnlargeImage(image, scale, scale).rgb;
  // These point into pixels, which must not be resized until WriteRows has returned.
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = &pixels[static_cast<std::size_t>(y) * width * 3];

  std::vector<uint8_t> bytes;
  PngOutput output{&bytes, false};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("PNG encoder could not start");
  png_infop info = png_create_info_struct(png);
  bool written = false;
  if (info != nullptr) {
    png_set_write_fn(png, &output, AppendBytes, FlushNothing);
    written = WriteRows(png, info, rows.data(), width, height);
  }
  // Done before the throws below, so that success and failure alike release libpng's structures.
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  // Tested first because running out of memory also leaves written false and would otherwise be
  // reported as a general failure.
  if (output.outOfMemory) throw std::bad_alloc();
  if (!written) throw std::runtime_error("PNG encoding failed");
  return bytes;
}

void WritePngFile(const std::string& path, const RgbImage& image, int scale) {
  // Encoding comes before opening: if it throws, a file already at that path has not been
  // truncated.
  const std::vector<uint8_t> bytes = EncodePng(image, scale);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file)
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  // Closing by hand brings out an error in the final flush, which the stream's destructor would
  // swallow.
  if (file) file.close();
  if (!file) {
    throw std::runtime_error("cannot write PNG file " + path + ": " + std::strerror(errno));
  }
}

}  // namespace tintdeck
