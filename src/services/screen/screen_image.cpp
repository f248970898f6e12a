// The graphics screen as a person sees it, and the choice of screen to show.
#include "services/screen/screen_image.hpp"

#include <cstring>

#include <cstddef>

namespace tintdeck {

uint8_t LevelToIntensity(uint8_t level) {
  // 63, the brightest a 6-bit DAC level gets, shows as 255; rounded to nearest.
  return static_cast<uint8_t>((level * 255 + 31) / 63);
}

RgbImage ShowGraphicsScreen(const VideoState& video) {
  RgbImage image{VideoState::kWidth, VideoState::kHeight, {}};
  image.rgb.resize(static_cast<std::size_t>(VideoState::kWidth) * VideoState::kHeight * 3);
  // Each slot is expanded once, then every pixel looks up its slot.
  uint8_t slotRgb[256][3];
  for (int slot = 0; slot < 256; ++slot) {
    const Level6& level = video.palette[slot];
    slotRgb[slot][0] = LevelToIntensity(level.red);
    slotRgb[slot][1] = LevelToIntensity(level.green);
    slotRgb[slot][2] = LevelToIntensity(level.blue);
  }
  uint8_t* out = image.rgb.data();
  for (const uint8_t index : video.pixels) {
    *out++ = slotRgb[index][0];
    *out++ = slotRgb[index][1];
    *out++ = slotRgb[index][2];
  }
  return image;
}

RgbImage ShowScreen(const VideoState& video, bool blinkOn) {
  switch (video.mode) {
    case ScreenMode::Graphics:
      return ShowGraphicsScreen(video);
    case ScreenMode::Text:
      return ShowTextScreen(video, blinkOn);
    case ScreenMode::Startup:
      break;
  }
  // Nothing of ours is on the display yet.
  RgbImage black{VideoState::kWidth, VideoState::kHeight, {}};
  black.rgb.assign(static_cast<std::size_t>(VideoState::kWidth) * VideoState::kHeight * 3, 0);
  return black;
}

RgbImage EnlargeImage(const RgbImage& image, int across, int down) {
  RgbImage large{image.width * across, image.height * down, {}};
  const std::size_t rowBytes = static_cast<std::size_t>(large.width) * 3;
  large.rgb.resize(rowBytes * large.height);
  uint8_t* out = large.rgb.data();
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* rowStart = out;
    const uint8_t* in = &image.rgb[static_cast<std::size_t>(y) * image.width * 3];
    for (int x = 0; x < image.width; ++x, in += 3) {
      for (int copy = 0; copy < across; ++copy, out += 3) std::memcpy(out, in, 3);
    }
    for (int copy = 1; copy < down; ++copy, out += rowBytes) std::memcpy(out, rowStart, rowBytes);
  }
  return large;
}

}  // namespace tintdeck
