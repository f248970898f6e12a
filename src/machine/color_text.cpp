#include "machine/color_text.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tintdeck {

namespace {

// The fewest significant digits that read back as the value, as "d.ddde±XX".
std::string ShortestScientific(float value) {
  char text[32];
  for (int precision = 0; precision < 9; ++precision) {
    std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) break;
  }
  return text;
}

}  // namespace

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

int EightBit(float component) {
  double clamped = component;
  if (!(clamped > 0)) clamped = 0;  // NaN too
  if (clamped > 1) clamped = 1;
  return static_cast<int>(std::floor(clamped * 255 + 0.5));
}

std::string HexColor(const LoadedColor& color) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", EightBit(color.red), EightBit(color.green),
                EightBit(color.blue));
  return text;
}

std::string PovrayName(std::string_view name) {
  std::string identifier;
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) identifier = "_";
  for (const char c : name) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    identifier += letter || digit || c == '_' ? c : '_';
  }
  return identifier;
}

std::string DeclarationLine(const LoadedColor& color) {
  return "#declare " + PovrayName(color.name) + " = rgbft <" + ShortestDecimal(color.red) + ", " +
         ShortestDecimal(color.green) + ", " + ShortestDecimal(color.blue) + ", " +
         ShortestDecimal(color.alpha) + ", " + ShortestDecimal(color.transmit) + ">;";
}

}  // namespace tintdeck
