/*
 * Picks the gamma a scene's colours are shown through, with a note on what was assumed, and resets
 * a colour's levels to match it. The choice falls from the scene's own value to the given one,
 * then to the language version.
 */
#include "loading/rendered_gamma.hpp"

#include <cmath>
#include <cstdio>

#include "palettes/eight_bit.hpp"

namespace tintdeck {

namespace {

// POV-Ray keeps the language version in hundredths, rounded.
bool LinearLight(const std::optional<double>& version) {
  // 3.696 becomes 370 and counts as 3.7, while 3.69 becomes 369 and does not; no version at all
  // gives false.
  return version && std::floor(*version * 100 + 0.5) >= 370;
}

// %g keeps six significant digits and drops trailing zeros, so the float 2.2 reads as 2.2 and not
// 2.2000000477.
std::string GammaText(float gamma) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(gamma));
  return text;
}

constexpr int kMostLevel = 63;

bool Shown(int16_t level) {
  return level >= 0 && level <= kMostLevel;
}

}  // namespace

RenderedGamma ChooseGamma(const povray::SceneGamma& scene, float given) {
  if (scene.assumedGamma) return {*scene.assumedGamma, ""};
  const std::string none = "the file sets no assumed_gamma: ";
  if (given > 0) {
    return {given, none + "shown as rendered with --assumed-gamma " + GammaText(given)};
  }
  if (LinearLight(scene.version)) {
    return {1.0f, none + "shown as rendered with assumed_gamma 1, as from #version 3.7 on"};
  }
  return {kNoGamma, none + "shown as rendered without gamma, as before #version 3.7 " +
                        "(--assumed-gamma G gives one)"};
}

void ShowAsRendered(ParseResult& result, float assumedGamma) {
  result.assumedGamma = assumedGamma;
  // One level outside 0 to 63 leaves all three as they were, though the gamma is already recorded.
  if (!Shown(result.redLevel) || !Shown(result.greenLevel) || !Shown(result.blueLevel)) return;
  result.redLevel = NearestLevel(EightBit(result.red, assumedGamma));
  result.greenLevel = NearestLevel(EightBit(result.green, assumedGamma));
  result.blueLevel = NearestLevel(EightBit(result.blue, assumedGamma));
}

}  // namespace tintdeck
