// The one 8-bit rule: the value POV-Ray 3.7 writes into an 8-bit PNG for a
// surface lit to exactly a colour, straight or through a scene's
// assumed_gamma into the sRGB POV-Ray writes by default; and the 6-bit
// palette level that shows nearest to such a value.
#pragma once

#include <cstdint>

namespace tintdeck {

// The scene's assumed_gamma that marks the colour's numbers as reaching the
// file unconverted, as POV-Ray renders a scene without gamma handling.
inline constexpr float kNoGamma = 0;

// 0 to 255: the component clamped to 0..1, times 255, plus one half, rounded
// down, each step rounded to single precision as POV-Ray carries it (so 0.7
// gives 179, where the exact product 178.49999... would give 178).
int EightBit(float component);

// As POV-Ray renders a scene with that assumed_gamma: the component decoded
// by the power law to linear light, encoded by the sRGB curve, then
// quantised as above. kNoGamma gives EightBit(component).
int EightBit(float component, float assumedGamma);

// The 6-bit level, 0 to 63, whose shade (level x 255 / 63) lies nearest to
// the 8-bit value; the two never tie.
int16_t NearestLevel(int eightBit);

}  // namespace tintdeck
