// Builds the desktop icon from a recorded picture of the swatch grid: each of
// the 16 x 16 cells becomes a 16-pixel tile in its swatch's colour, framed as
// the grid is, so the icon is the sample library's own first page.
#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "hosts/virtual/png_file.hpp"

namespace {

using tintdeck::RgbImage;

RgbImage ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    throw std::runtime_error(path + ": " + image.message);
  }
  image.format = PNG_FORMAT_RGB;
  RgbImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, result.rgb.data(), 0, nullptr)) {
    throw std::runtime_error(path + ": " + image.message);
  }
  return result;
}

constexpr int kCells = 16;
constexpr int kCellPixels = 10;  // a grid cell on the recorded screen
constexpr int kTile = 16;        // a cell in the icon: 16 x 16 tiles make 256 pixels

void PaintTile(RgbImage& icon, int column, int row, const uint8_t* colour, const uint8_t* frame) {
  for (int y = 0; y < kTile; ++y) {
    for (int x = 0; x < kTile; ++x) {
      const bool edge = x == 0 || y == 0 || x == kTile - 1 || y == kTile - 1;
      const bool margin = x < 3 || y < 3 || x > kTile - 4 || y > kTile - 4;
      static const uint8_t kBlack[3] = {0, 0, 0};
      const uint8_t* c = edge ? frame : (margin ? kBlack : colour);
      uint8_t* out = &icon.rgb[3 * ((row * kTile + y) * icon.width + column * kTile + x)];
      out[0] = c[0];
      out[1] = c[1];
      out[2] = c[2];
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tintdeck-make-icon SCREEN.png ICON.png\n");
    return 2;
  }
  try {
    const RgbImage screen = ReadPng(argv[1]);
    if (screen.width < kCells * kCellPixels + 1 || screen.height < kCells * kCellPixels + 1) {
      throw std::runtime_error(std::string(argv[1]) + ": not a picture of the swatch grid");
    }
    auto at = [&](int x, int y) { return &screen.rgb[3 * (y * screen.width + x)]; };
    RgbImage icon;
    icon.width = icon.height = kCells * kTile;
    icon.rgb.assign(3 * icon.width * icon.height, 0);
    for (int row = 0; row < kCells; ++row) {
      for (int column = 0; column < kCells; ++column) {
        // The swatch's middle pixel, and the frame line at the cell's corner.
        PaintTile(icon, column, row, at(column * kCellPixels + 5, row * kCellPixels + 5), at(0, 0));
      }
    }
    tintdeck::WritePngFile(argv[2], icon, 1);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tintdeck-make-icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
