// Writes the program's icon into an icon theme's folders, one PNG per size:
//
//   tintdeck-make-icon DIR    makes DIR/16x16/apps/tintdeck.png ... DIR/256x256/apps/tintdeck.png
//
// The pixels are the ones the window shows as its icon (hosts/icon).
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "hosts/icon/app_icon.hpp"

namespace {

// The icon's areas are flat colours, which pack smallest unfiltered, with
// zlib's strongest compression: the page serves these files too.
void WriteRgbaPng(const std::filesystem::path& path, const tintdeck::IconImage& icon) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error(path.string() + ": cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_compression_mem_level(png, 9);
    const auto size = static_cast<png_uint_32>(icon.size);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < size; ++y) {
      png_write_row(png, icon.rgba.data() + static_cast<std::size_t>(y) * size * 4);
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error(path.string() + ": could not be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tintdeck-make-icon DIR\n");
    return 2;
  }
  try {
    for (const int size : tintdeck::kIconSizes) {
      const std::string name = std::to_string(size);
      const std::filesystem::path folder =
          std::filesystem::path(argv[1]) / (name + "x" + name) / "apps";
      std::filesystem::create_directories(folder);
      WriteRgbaPng(folder / "tintdeck.png", tintdeck::DrawAppIcon(size));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tintdeck-make-icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
