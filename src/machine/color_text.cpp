#include "machine/color_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "machine/name_text.hpp"
#include "machine/povray_words.hpp"

namespace tintdeck {

namespace {

// A positive number as printf's "%.*e" writes it: its digits without the
// point, and the power of ten of the first, which is never 0.
struct Scientific {
  std::string digits;
  int exponent = 0;
};

Scientific ReadScientific(const char* text) {
  Scientific number;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at != '.') number.digits += *at;
  }
  number.exponent = std::atoi(at + 1);
  return number;
}

// Below 0, 0 or above 0 as a is less than, equal to or greater than b.
int Compare(const Scientific& a, const Scientific& b) {
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  const std::size_t length = std::max(a.digits.size(), b.digits.size());
  for (std::size_t i = 0; i < length; ++i) {
    const char x = i < a.digits.size() ? a.digits[i] : '0';
    const char y = i < b.digits.size() ? b.digits[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// printf writes a double's exact digits when asked for enough: 120 cover any
// point halfway between two floats.
Scientific ExactDigits(double value) {
  char text[160];
  std::snprintf(text, sizeof text, "%.120e", value);
  return ReadScientific(text);
}

// Whether the text of a positive float reads back as it, as a correctly
// rounding reader takes it: when it lies nearer to the value than to either
// neighbouring float, or halfway with the value the even one. The halfway
// points are exact as doubles. Past the largest float the next step is as
// wide as the last, and a text that far out reads as infinity.
bool ReadsBack(const char* text, float value) {
  const float below = std::nextafter(value, 0.0f);
  const float above = std::nextafter(value, std::numeric_limits<float>::infinity());
  const double here = value;
  const double up = std::isinf(above) ? here + (here - below) : above;
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const bool even = (bits & 1) == 0;
  const Scientific number = ReadScientific(text);
  const int fromBelow = Compare(number, ExactDigits((here + below) / 2));
  const int fromAbove = Compare(number, ExactDigits((here + up) / 2));
  return (fromBelow > 0 || (fromBelow == 0 && even)) && (fromAbove < 0 || (fromAbove == 0 && even));
}

}  // namespace

// Read back by comparison rather than by strtof, whose long-double arithmetic
// the page would otherwise carry.
std::string ShortestScientific(float value) {
  char text[32];
  int precision = 0;
#ifndef __EMSCRIPTEN__
  // The shortest digits that read back are as many as to_chars gives; when
  // printf rounds to the same digits they are the answer, and the exact
  // comparisons below are needed only where the two part.
  char shortest[32];
  const auto made =
      std::to_chars(shortest, shortest + sizeof shortest - 1, value, std::chars_format::scientific);
  *made.ptr = '\0';
  const char* point = std::strchr(shortest, '.');
  const char* power = std::strchr(shortest, 'e');
  if (made.ec == std::errc() && power != nullptr) {
    precision = point == nullptr ? 0 : static_cast<int>(power - point - 1);
    // Written as printf's "%.*e" writes it.
    const auto rounded = std::to_chars(text, text + sizeof text - 1, static_cast<double>(value),
                                       std::chars_format::scientific, precision);
    *rounded.ptr = '\0';
    if (rounded.ec == std::errc() && std::strcmp(text, shortest) == 0) return text;
  }
#endif
  for (; precision < 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (ReadsBack(text, value)) break;
  }
  return text;
}

std::string ShortestDecimal(float value) {
  if (value == 0) return std::signbit(value) ? "-0" : "0";
  const std::string scientific = ShortestScientific(std::fabs(value));
  const std::size_t e = scientific.find('e');
  std::string digits = scientific.substr(0, 1);
  if (e > 1) digits += scientific.substr(2, e - 2);
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int count = static_cast<int>(digits.size());
  // Laid out as the shorter of plain and exponent form, plain on a tie.
  std::string plain;
  if (exponent >= count - 1) {
    // A whole number is written with its own digits: as short, and exact.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    plain = whole;
  } else if (exponent >= 0) {
    plain = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
  } else {
    plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  char power[16];
  std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  std::string exponential = digits.substr(0, 1);
  if (count > 1) exponential += "." + digits.substr(1);
  exponential += power;
  const std::string sign = std::signbit(value) ? "-" : "";
  return sign + (plain.size() <= exponential.size() ? plain : exponential);
}

std::string HexColor(const LoadedColor& color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", EightBit(color.red, color.assumedGamma),
                EightBit(color.green, color.assumedGamma),
                EightBit(color.blue, color.assumedGamma));
  return text;
}

std::string PovrayName(std::string_view name) {
  std::string identifier;
  const std::vector<char32_t> characters = NameCharacters(name);
  if (characters.empty() || (characters.front() >= '0' && characters.front() <= '9')) {
    identifier = "_";
  }
  for (const char32_t c : characters) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    identifier += letter || digit || c == '_' ? static_cast<char>(c) : '_';
  }
  if (IsPovrayReservedWord(identifier)) identifier += '_';
  if (identifier.size() > kLongestPovrayName) identifier.resize(kLongestPovrayName);
  return identifier;
}

std::string DeclarationLine(const LoadedColor& color, std::string_view identifier) {
  return "#declare " + std::string(identifier) + " = rgbft <" + ShortestDecimal(color.red) + ", " +
         ShortestDecimal(color.green) + ", " + ShortestDecimal(color.blue) + ", " +
         ShortestDecimal(color.alpha) + ", " + ShortestDecimal(color.transmit) + ">;";
}

std::string DeclarationLine(const LoadedColor& color) {
  const std::string identifier = PovrayName(color.name);
  const std::string line = DeclarationLine(color, identifier);
  return identifier == color.name ? line : line + "  // " + NameText(color.name);
}

}  // namespace tintdeck
