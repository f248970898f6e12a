// One line of a colour library to a candidate colour, by substring search.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tintdeck {

struct ParseResult {
  std::string name;
  float red = 0, green = 0, blue = 0, alpha = 0;
  int16_t redLevel = 0, greenLevel = 0, blueLevel = 0;
  bool invalid = false;
  // Read by today's syntax only; the specified form has no transmit.
  float transmit = 0;
  // Where the declaration stands: the file as opened and its line, from 1.
  std::string file{};
  int64_t line = 0;
  // Under --as-rendered, the scene gamma its levels and 8-bit values are
  // rendered through; 0 (no gamma) otherwise.
  float assumedGamma = 0;
};

// Nothing when the line is not a declaration. Fails with 5, 6 or 13.
std::optional<ParseResult> ParseDeclaration(std::string_view line);

// The validity rule and the levels, for components however they were read.
ParseResult CandidateColor(std::string name, float red, float green, float blue, float alpha);

std::string ExtractBetween(std::string_view text, std::string_view opening,
                           std::string_view closing);

}  // namespace tintdeck
