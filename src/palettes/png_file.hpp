// Screen images as PNG files, for the recorder's snapshots and for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/screen/screen_image.hpp"

namespace tintdeck {

// The image as PNG bytes, every pixel repeated scale x scale times (scale 1..64).
// The enlarged image is never held whole: only one enlarged row at a time.
// Throws std::invalid_argument for an empty image or a scale outside that, and
// std::runtime_error when the encoder fails.
std::vector<uint8_t> EncodePng(const RgbImage& image, int scale);

// Writes EncodePng(image, scale) to path as it is encoded; std::runtime_error naming the path
// when the file cannot be written.
void WritePngFile(const std::string& path, const RgbImage& image, int scale);

}  // namespace tintdeck
