#include "machine/color_text.hpp"
#include "machine/name_text.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace tintdeck {
namespace {

TEST(ShortestDecimal, Table) {
  const struct {
    float value;
    const char* text;
  } kCases[] = {{1.0f, "1"},           {0.388235f, "0.388235"}, {0.0f, "0"},
                {-0.0f, "-0"},         {-0.5f, "-0.5"},         {100.0f, "100"},
                {1e-5f, "1e-05"},      {1e-4f, "1e-04"},        {0.001f, "0.001"},
                {123456.0f, "123456"}, {1e10f, "1e+10"},        {16777216.0f, "16777216"},
                {0.1f, "0.1"},         {1e-45f, "1e-45"},       {3.4028235e38f, "3.4028235e+38"}};
  for (const auto& c : kCases) EXPECT_EQ(ShortestDecimal(c.value), c.text) << c.value;
}

// The text reads back as the value, and is as short as any that does: the
// same text as the C++ library's shortest form where it has one.
void ExpectShortestReadingBack(float value) {
  const std::string text = ShortestDecimal(value);
  ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
#if defined(__cpp_lib_to_chars) && !defined(_LIBCPP_VERSION)
  char shortest[32];
  const auto end = std::to_chars(shortest, shortest + sizeof shortest, value);
  ASSERT_EQ(text, std::string(shortest, end.ptr)) << value;
#endif
}

// Bit patterns stepped over all exponents and many significands.
TEST(ShortestDecimal, ReadsBackAndIsShortest) {
  for (uint64_t bits = 0; bits < 0xFF800000u; bits += 2654435u) {
    const auto pattern = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    ExpectShortestReadingBack(value);
  }
}

// The first of "%.0e" to "%.8e" that the C library's strtof reads back as the
// value: what the shortest scientific form must be.
std::string ReadBackByStrtof(float value) {
  char text[32];
  for (int precision = 0; precision < 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

// Where reading back is closest run: each power of two, whose lower neighbour
// is nearer than its upper one, with both neighbours; the subnormals' ends;
// the largest float, past which a text reads as infinity; values next to a
// halfway point (16777217 is halfway between the floats 16777216 and
// 16777218); and bit patterns stepped over all exponents.
TEST(ShortestScientific, SameAsReadingBackByStrtof) {
  const float kInfinity = std::numeric_limits<float>::infinity();
  std::vector<float> values = {std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::denorm_min(),
                               16777216.0f,
                               16777218.0f,
                               33554436.0f,
                               0.1f,
                               1.0f / 3,
                               2.0f / 3,
                               0.388235f,
                               9.9999994e-8f};
  for (int exponent = -149; exponent <= 127; ++exponent)
    values.push_back(std::ldexp(1.0f, exponent));
  for (uint64_t bits = 1; bits < 0x7F800000u; bits += 1234567u) {
    const auto pattern = static_cast<uint32_t>(bits);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    values.push_back(value);
  }
  for (const float value : values) {
    for (const float near :
         {value, std::nextafter(value, 0.0f), std::nextafter(value, kInfinity)}) {
      if (!(near > 0) || std::isinf(near)) continue;
      ASSERT_EQ(ShortestScientific(near), ReadBackByStrtof(near)) << near;
    }
  }
}

TEST(EightBit, ClampedScaledAndRoundedHalfUp) {
  const struct {
    float component;
    int value;
  } kCases[] = {{0.0f, 0},       {-0.5f, 0},       {1.0f, 255},     {7.0f, 255},
                {0.5f, 128},     {0.388235f, 99},  {0.278431f, 71}, {1.5f / 255, 2},
                {0.5f / 255, 1}, {0.49f / 255, 0}, {0.999f, 255}};
  for (const auto& c : kCases) EXPECT_EQ(EightBit(c.component), c.value) << c.component;
}

LoadedColor Tomato() {
  return {.name = "Tomato", .red = 1.0f, .green = 0.388235f, .blue = 0.278431f};
}

TEST(ColorText, HexAndDeclarationLine) {
  EXPECT_EQ(HexColor(Tomato()), "#ff6347");
  EXPECT_EQ(DeclarationLine(Tomato()), "#declare Tomato = rgbft <1, 0.388235, 0.278431, 0, 0>;");
  LoadedColor glass = Tomato();
  glass.alpha = 0.25f;
  glass.transmit = 1e-7f;
  EXPECT_EQ(DeclarationLine(glass),
            "#declare Tomato = rgbft <1, 0.388235, 0.278431, 0.25, 1e-07>;");
}

TEST(ColorText, PovrayNames) {
  const struct {
    const char* name;
    const char* identifier;
  } kCases[] = {{"Tomato", "Tomato"},
                {"Gray_05", "Gray_05"},
                {"Invalid RGB value: Hot", "Invalid_RGB_value__Hot"},
                {"3D", "_3D"},
                {"", "_"},
                {"Caf\xe9", "Caf_"},
                {"Caf\xc3\xa9", "Caf_"},  // one character, one '_'
                {"color", "color_"},
                {"sphere", "sphere_"},
                {"x", "x_"},
                {"rgbft", "rgbft_"},
                {"Color", "Color"},
                {"color_", "color_"}};
  for (const auto& c : kCases) EXPECT_EQ(PovrayName(c.name), c.identifier) << c.name;
  EXPECT_EQ(PovrayName(std::string(300, 'M')), std::string(255, 'M'));
}

// The copied line: the name in a comment, as UTF-8, where the identifier is not it.
TEST(ColorText, TheCopiedLineNamesWhatItRenamed) {
  LoadedColor color = Tomato();
  color.name = "color";
  EXPECT_EQ(DeclarationLine(color),
            "#declare color_ = rgbft <1, 0.388235, 0.278431, 0, 0>;  // color");
  color.name = "Caf\x82";
  EXPECT_EQ(DeclarationLine(color),
            "#declare Caf_ = rgbft <1, 0.388235, 0.278431, 0, 0>;  // Caf\u00e9");
}

// Bytes as text: UTF-8 when the whole name is UTF-8, else the PC character set.
TEST(NameText, Utf8WhereValidElseThePcCharacterSet) {
  const struct {
    const char* bytes;
    const char* text;
  } kCases[] = {
      {"Gold", "Gold"},
      {"Caf\xc3\xa9", "Caf\u00e9"},
      {"\xe8\x89\xb2\xe5\xbd\xa9", "\u8272\u5f69"},
      {"\xf0\x9f\x8e\xa8", "\U0001f3a8"},
      {"Caf\x82", "Caf\u00e9"},
      {"\xc0\xaf", "\u2514\u00bb"},                      // an overlong '/'
      {"\xed\xa0\x80", "\u03c6\u00e1\u00c7"},            // a surrogate
      {"\xf4\x90\x80\x80", "\u2320\u00c9\u00c7\u00c7"},  // past U+10FFFF
      {"\xc3", "\u251c"},                                // cut short
      {"\xc3\xa9\xff", "\u251c\u2310\u00a0"},  // one bad byte makes the whole name PC text
      {"Tab\there", "Tab here"},
  };
  for (const auto& c : kCases) EXPECT_EQ(NameText(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(PcByteOf(U'\u00e9'), std::optional<uint8_t>(0x82));
  EXPECT_EQ(PcByteOf(U'\u8272'), std::nullopt);
  EXPECT_EQ(PcByteOf(U'\t'), std::nullopt);
}

}  // namespace
}  // namespace tintdeck
