// The screen as a person sees it: the machine's video state expanded to RGB.
// Every host shows this image, so a level's brightness and a glyph's pixels are
// decided here once.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/video_state.hpp"

namespace tintdeck {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3 bytes, row after row
};

// A 6-bit DAC level as an 8-bit intensity: round(level * 255 / 63).
uint8_t LevelToIntensity(uint8_t level);

// The graphics screen through its current palette: 320 x 200.
RgbImage ShowGraphicsScreen(const VideoState& video);
// The text screen with the console font in the 16 text colours and 8
// backgrounds; blinking cells show their foreground only while blinkOn.
RgbImage ShowTextScreen(const VideoState& video, bool blinkOn);
// Whichever screen is selected; the start-up mode shows as black 320 x 200.
RgbImage ShowScreen(const VideoState& video, bool blinkOn = true);

// Every pixel repeated `across` times to the right and `down` times below:
// whole-number enlargement, so no pixel of the screen grows more than another.
RgbImage EnlargeImage(const RgbImage& image, int across, int down);

}  // namespace tintdeck
