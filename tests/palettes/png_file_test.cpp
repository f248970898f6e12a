#include "palettes/png_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tintdeck {
namespace {

long PeakKibibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(PngFile, AnEnlargedImageIsWrittenRowByRowInLittleMemory) {
  // 320 x 200 at 16 each way is 49 MB of enlarged pixels; one row is 15 KB.
  RgbImage image{320, 200, std::vector<uint8_t>(320 * 200 * 3)};
  for (std::size_t i = 0; i < image.rgb.size(); ++i) image.rgb[i] = static_cast<uint8_t>(i * 7 / 3);
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tintdeck-png-" + std::to_string(getpid()) + ".png"))
                               .string();
  const long before = PeakKibibytes();
  WritePngFile(path, image, 16);
  const long grown = PeakKibibytes() - before;
  EXPECT_LT(grown, 16 * 1024) << "KiB";
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> written{std::istreambuf_iterator<char>(file), {}};
  std::filesystem::remove(path);
  // The file holds what the encoder gives in memory.
  EXPECT_EQ(written, EncodePng(image, 16));
}

}  // namespace
}  // namespace tintdeck
