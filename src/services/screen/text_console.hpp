// Text on whichever screen is selected: 40 x 25 cells of 8 x 8 pixels on the
// graphics screen, 40 or 80 x 25 character cells on the text screen.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tintdeck {

struct Machine;
class Speaker;

// An item for a template field: a text, a 16-bit integer or a single.
using FormatItem = std::variant<std::string, int16_t, float>;

class TextConsole {
 public:
  TextConsole(Machine& machine, Speaker& speaker) : machine_(machine), speaker_(speaker) {}

  void MoveCursor(std::optional<int16_t> row, std::optional<int16_t> column);
  void PrintText(std::string_view text, bool newLine);
  void PrintFormatted(std::string_view format, std::span<const FormatItem> items, bool newLine);
  void SetTextColor(std::optional<int16_t> foreground,
                    std::optional<int16_t> background = std::nullopt);
  void ClearScreen();
  void SelectTextScreen(bool colourSwitch);
  void SetTextWidth(int16_t columns);
  static std::string MakeSpaces(int16_t count);

  void WriteChar(uint8_t code);
  void NewLine();
  void ScrollWindow();

 private:
  Machine& machine_;
  Speaker& speaker_;
};

}  // namespace tintdeck
