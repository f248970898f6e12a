// The 8-bit rule against values POV-Ray 3.7 wrote into its PNG files for an
// emissive surface of exactly that colour (the oracle test asks POV-Ray
// afresh for many more).
#include "palettes/eight_bit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace tintdeck {
namespace {

TEST(EightBit, AsPovrayWritesThemStraight) {
  const struct {
    float component;
    int value;
  } kCases[] = {{0.7f, 179},        {0.9f, 230},        {0.1f, 26},      {0.5f, 128},
                {0.25f, 64},        {0.75f, 191},       {0.0f, 0},       {-0.5f, 0},
                {1.0f, 255},        {7.0f, 255},        {0.5f / 255, 1}, {0.49f / 255, 0},
                {0.388235f, 99},    {0.999f, 255},      {-0.0f, 0},      {std::nanf(""), 0},
                {0.50392157f, 129}, {0.50392151f, 128}, {1e-30f, 0},     {0.99803925f, 255}};
  for (const auto& c : kCases) {
    EXPECT_EQ(EightBit(c.component), c.value) << c.component;
    EXPECT_EQ(EightBit(c.component, kNoGamma), c.value) << c.component;
  }
}

TEST(EightBit, ThroughTheScenesGammaIntoSrgb) {
  const struct {
    float component, gamma;
    int value;
  } kCases[] = {{0.5f, 1.0f, 188},       {0.25f, 1.0f, 137}, {0.75f, 1.0f, 225}, {0.7f, 1.0f, 218},
                {0.9f, 1.0f, 243},       {0.1f, 1.0f, 89},   {0.5f, 2.2f, 128},  {0.25f, 2.2f, 61},
                {0.75f, 2.2f, 193},      {0.7f, 2.2f, 180},  {0.1f, 2.2f, 19},   {0.5f, 0.5f, 219},
                {0.0f, 1.0f, 0},         {-1.0f, 1.0f, 0},   {1.5f, 1.0f, 255},  {1.0f, 2.2f, 255},
                {std::nanf(""), 1.0f, 0}};
  for (const auto& c : kCases) {
    EXPECT_EQ(EightBit(c.component, c.gamma), c.value) << c.component << " gamma " << c.gamma;
  }
}

// The level whose shade, as the display shows a level, is nearest.
TEST(EightBit, NearestLevelShowsNearest) {
  for (int value = 0; value <= 255; ++value) {
    const int level = NearestLevel(value);
    ASSERT_GE(level, 0);
    ASSERT_LE(level, 63);
    const auto distance = [value](int l) { return std::abs((l * 255 + 31) / 63 - value); };
    for (int other = 0; other <= 63; ++other) {
      ASSERT_LE(distance(level), distance(other)) << value << " " << other;
    }
  }
  EXPECT_EQ(NearestLevel(188), 46);
  EXPECT_EQ(NearestLevel(128), 32);
}

}  // namespace
}  // namespace tintdeck
