// The graphics screen as a viewer sees it, and the same image as PNG bytes.
#include <png.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "graphics_screen_fixture.hpp"
#include "palettes/png_file.hpp"
#include "services/screen/screen_image.hpp"

namespace tintdeck::testing {
namespace {

struct Rgb {
  uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

Rgb At(const RgbImage& image, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 3;
  return {image.rgb[i], image.rgb[i + 1], image.rgb[i + 2]};
}

TEST(LevelToIntensityTest, RoundsLevelTimes255Over63) {
  const std::pair<int, int> cases[] = {{0, 0},    {1, 4},    {2, 8},    {21, 85},
                                       {31, 125}, {32, 130}, {42, 170}, {63, 255}};
  for (const auto& [level, intensity] : cases) {
    EXPECT_EQ(LevelToIntensity(static_cast<uint8_t>(level)), intensity) << level;
  }
  for (int level = 0; level <= 63; ++level) {
    const double exact = level * 255.0 / 63.0;
    EXPECT_LE(std::abs(LevelToIntensity(static_cast<uint8_t>(level)) - exact), 0.5) << level;
  }
}

class ScreenImageTest : public GraphicsScreenTest {
 protected:
  void SetUp() override { Select(); }
};

TEST_F(ScreenImageTest, PixelsShowTheCurrentColourOfTheirSlot) {
  screen.FillBox(10, 20, 12, 22, 255);
  screen.FillBox(0, 0, 0, 0, 12);
  RgbImage image = ShowScreen(machine.video);
  ASSERT_EQ(image.width, 320);
  ASSERT_EQ(image.height, 200);
  ASSERT_EQ(image.rgb.size(), 320u * 200u * 3u);
  EXPECT_EQ(At(image, 11, 21), (Rgb{0, 0, 0}));  // slot 255 starts black
  EXPECT_EQ(At(image, 0, 0), (Rgb{255, 85, 85}));
  EXPECT_EQ(At(image, 319, 199), (Rgb{0, 0, 0}));

  screen.SetPaletteSlot(255, 4144959);
  image = ShowGraphicsScreen(machine.video);
  EXPECT_EQ(At(image, 11, 21), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(image, 13, 21), (Rgb{0, 0, 0}));
}

TEST(StartupScreenTest, ShowsAsBlack320By200) {
  CountingHost host;
  Machine machine{host};
  machine.video.pixels.fill(7);
  machine.video.palette.fill(Level6{63, 63, 63});
  const RgbImage image = ShowScreen(machine.video);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_EQ(image.rgb, std::vector<uint8_t>(320u * 200u * 3u, 0));
}

RgbImage DecodePng(const std::vector<uint8_t>& bytes) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    throw std::runtime_error(png.message);
  }
  png.format = PNG_FORMAT_RGB;
  RgbImage image{static_cast<int>(png.width), static_cast<int>(png.height), {}};
  image.rgb.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    throw std::runtime_error(png.message);
  }
  return image;
}

TEST_F(ScreenImageTest, PngBytesDecodeToTheScaledImage) {
  screen.FillBox(0, 0, 0, 0, 4);
  screen.FillBox(319, 199, 319, 199, 14);
  const RgbImage image = ShowScreen(machine.video);
  for (const int scale : {1, 3}) {
    const RgbImage decoded = DecodePng(EncodePng(image, scale));
    ASSERT_EQ(decoded.width, 320 * scale);
    ASSERT_EQ(decoded.height, 200 * scale);
    for (int y = 0; y < decoded.height; ++y) {
      for (int x = 0; x < decoded.width; ++x) {
        ASSERT_EQ(At(decoded, x, y), At(image, x / scale, y / scale)) << x << "," << y;
      }
    }
  }
}

TEST(PngFileTest, RefusesWhatItCannotEncodeOrWrite) {
  RgbImage tiny{1, 1, {1, 2, 3}};
  EXPECT_THROW(EncodePng(tiny, 0), std::invalid_argument);
  EXPECT_THROW(EncodePng(RgbImage{}, 1), std::invalid_argument);
  EXPECT_THROW(EncodePng(RgbImage{2, 2, {1, 2, 3}}, 1), std::invalid_argument);
  EXPECT_THROW(WritePngFile("/nonexistent-directory/screen.png", tiny, 1), std::runtime_error);
}

TEST(EnlargeImageTest, RepeatsEveryPixelByItsOwnFactorAcrossAndDown) {
  // Two pixels side by side, red and blue, made 3 across and 2 down: the
  // window's enlargement towards a 4:3 frame is uneven by design.
  const RgbImage tiny{2, 1, {255, 0, 0, 0, 0, 255}};
  const RgbImage large = EnlargeImage(tiny, 3, 2);
  ASSERT_EQ(large.width, 6);
  ASSERT_EQ(large.height, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) {
      const uint8_t* pixel = &large.rgb[3 * (y * 6 + x)];
      EXPECT_EQ(pixel[0], x < 3 ? 255 : 0) << x << "," << y;
      EXPECT_EQ(pixel[2], x < 3 ? 0 : 255) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tintdeck::testing
