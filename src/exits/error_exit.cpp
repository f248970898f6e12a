// The one handler for every failure: the 80-column text screen, one line that
// says what went wrong, one key, the end.
#include "exits/error_exit.hpp"

#include <array>
#include <cstdint>

#include "services/services.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/program_end.hpp"
#include "services/text_file/text.hpp"

namespace tintdeck {

namespace {

constexpr int16_t kMessageColumn = 2;
constexpr int16_t kPromptColumn = 25;
constexpr int16_t kBrightWhite = 15;
constexpr int16_t kCentredDot = 250;  // a small dot in the PC character set

void PrintFailureLine(TextConsole& console, const ProgramState& state, int16_t number) {
  console.MoveCursor(std::nullopt, kMessageColumn);
  if (number == kFileNotFound) {
    // The file name the user can fix is worth more than a number.
    console.PrintText(JoinText(state.colorFileName, " not found in current directory, egghead!"),
                      true);
    return;
  }
  const std::array<FormatItem, 1> items{number};
  console.PrintFormatted("Error ### occured! Bummer.", items, true);
}

}  // namespace

void ErrorExit(Services& services, const ProgramState& state) {
  TextConsole& console = services.console;
  console.SelectTextScreen(false);
  console.SetTextWidth(80);
  PrintFailureLine(console, state, services.errors.ErrorNumber());
  console.SetTextColor(kBrightWhite);
  console.MoveCursor(std::nullopt, kPromptColumn);
  const std::string dot = CharText(kCentredDot);
  console.PrintText(JoinText(JoinText(dot, " Press any key to return to DOS "), dot), true);
  services.keys.WaitForKey();
  EndProgram(services, EndReason::ErrorExit);
}

}  // namespace tintdeck
