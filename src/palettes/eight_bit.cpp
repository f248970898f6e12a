#include "palettes/eight_bit.hpp"

#include <cmath>

namespace tintdeck {

namespace {

// Each constant and each step in single precision, as POV-Ray's own colours
// are; the power is worked out in double and rounded once, so every
// processor gives the same float.
float Power(float base, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

float EncodeSrgb(float linear) {
  if (linear <= 0.0031308f) return linear * 12.92f;
  const float root = Power(linear, 1.0f / 2.4f);
  const float scaled = 1.055f * root;
  return scaled - 0.055f;
}

}  // namespace

int EightBit(float component) {
  float clamped = component;
  if (!(clamped > 0)) clamped = 0;  // NaN too
  if (clamped > 1) clamped = 1;
  const float scaled = clamped * 255.0f;
  const float lifted = scaled + 0.5f;
  return static_cast<int>(std::floor(lifted));
}

int EightBit(float component, float assumedGamma) {
  if (assumedGamma == kNoGamma) return EightBit(component);
  const float working = component > 0 ? component : 0;  // NaN too
  return EightBit(EncodeSrgb(Power(working, assumedGamma)));
}

int16_t NearestLevel(int eightBit) {
  // round(eightBit x 63 / 255); 42 x eightBit is never an odd multiple of 85.
  return static_cast<int16_t>((eightBit * 63 * 2 + 255) / (255 * 2));
}

}  // namespace tintdeck
