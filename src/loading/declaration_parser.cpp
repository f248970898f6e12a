// A colour declaration is recognised by plain substring searches over the
// whole line and its fields are cut out between literal delimiters; the line
// is never split into words. So the first occurrence of a keyword wins, even
// inside the colour's name.
#include "loading/declaration_parser.hpp"

#include <utility>

#include "machine/extended.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/numbers.hpp"
#include "services/text_file/text.hpp"

namespace tintdeck {
namespace {

// Red, green and blue of a colour may add up to full white and no more.
constexpr Extended kValidityLimit = 3;
// Palette levels have 6 bits.
constexpr Extended kLevelScale = 63;
constexpr float kReplacementComponent = 1.0f;
constexpr std::string_view kInvalidPrefix = "Invalid RGB value: ";

float ReadComponent(std::string_view work, std::string_view keyword) {
  return ToSingle(ParseNumber(ExtractBetween(work, keyword, " ")));
}

int16_t LevelOf(float component) {
  return RoundToInt16(Abs(Extended(component) * kLevelScale));
}

}  // namespace

std::string ExtractBetween(std::string_view text, std::string_view opening,
                           std::string_view closing) {
  if (text.empty() || opening.empty() || closing.empty()) return {};
  // A missing opening delimiter gives nothing, so a missing component keyword
  // reads as 0 whatever stands before "#declare " on the line.
  const int openingAt = FindText(text, opening);
  if (openingAt == 0) return {};
  const int start = openingAt + static_cast<int>(opening.size());
  const int closingAt = start <= static_cast<int>(text.size())
                            ? FindText(text, closing, static_cast<int16_t>(start))
                            : 0;
  const int length = closingAt - start;
  if (length < 0) Fail(kIllegalFunctionCall);  // no closing delimiter after the opening one
  if (start > static_cast<int>(text.size())) return {};
  return SliceText(text, static_cast<int16_t>(start), static_cast<int16_t>(length));
}

std::optional<ParseResult> ParseDeclaration(std::string_view line) {
  // The blank closes a number that ends the line.
  const std::string work = JoinText(line, " ");
  if (FindText(work, "color") == 0 && FindText(work, "colour") == 0) return std::nullopt;
  if (FindText(work, "#declare ") == 0) return std::nullopt;

  std::string name = TrimTrailing(TrimLeading(ExtractBetween(work, "#declare ", "=")));
  const float red = ReadComponent(work, "red ");
  const float green = ReadComponent(work, "green ");
  const float blue = ReadComponent(work, "blue ");
  const float alpha = ReadComponent(work, "alpha ");
  return CandidateColor(std::move(name), red, green, blue, alpha);
}

ParseResult CandidateColor(std::string name, float red, float green, float blue, float alpha) {
  ParseResult result;
  result.name = std::move(name);
  result.red = red;
  result.green = green;
  result.blue = blue;
  result.alpha = alpha;
  // The sum is carried with the 64-bit significand, each addition rounded.
  Extended sum = result.red;
  sum += result.green;
  sum += result.blue;
  if (sum > kValidityLimit) {
    result.name = JoinText(kInvalidPrefix, result.name);
    result.red = result.green = result.blue = kReplacementComponent;
    result.invalid = true;
  }

  result.redLevel = LevelOf(result.red);
  result.blueLevel = LevelOf(result.blue);
  result.greenLevel = LevelOf(result.green);
  return result;
}

}  // namespace tintdeck
