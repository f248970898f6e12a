// Walking the grid: a cursor outline over the cells, the information line
// below the grid and the preview box that Enter floods.
#include "browsing/swatch_browser.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "loading/swatch_grid.hpp"
#include "services/screen/color_facts.hpp"
#include "services/services.hpp"

namespace tintdeck {

namespace {

constexpr int16_t kWhite = 255;  // slot 255 stays white for frames and texts
constexpr int16_t kBlack = 0;    // slot 0 is never set: the background
constexpr int16_t kPanelColumn = 25;
constexpr int16_t kLastCell = kGridCells - 1;

constexpr std::string_view kEsc = "\x1b";
constexpr uint8_t kEnter = 13;

// The extended codes of the keys the browser knows.
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;

// The name field is 14 characters wide; each value stands under its heading word.
constexpr std::string_view kHeading = "Texture Name   Red   Green Blue  Alpha";
constexpr std::string_view kInformationTemplate = "\\            \\ #.### #.### #.### #.###";
constexpr int16_t kHeadingRow = 23;
constexpr int16_t kInformationRow = 24;
constexpr int16_t kInformationColumn = 2;

void PrintPanelLine(TextConsole& console, int16_t row, std::string_view text, bool newLine) {
  console.SetTextColor(kWhite);
  console.MoveCursor(row, kPanelColumn);
  console.PrintText(text, newLine);
}

void DrawFurniture(Services& services) {
  TextConsole& console = services.console;
  console.SetTextColor(kWhite);
  for (auto [row, text] : {std::pair<int16_t, std::string_view>{4, "Use arrows keys"},
                           {5, "to select color"},
                           {10, "ENTER to paint "},
                           {11, "color into box "}}) {
    console.MoveCursor(row, kPanelColumn);
    console.PrintText(text, true);
  }
  services.screen.DrawBox(0, 170, 319, 199, kWhite);    // information frame
  services.screen.DrawBox(180, 120, 220, 160, kWhite);  // preview frame
}

// The cell's square, corners inclusive; neighbouring cells share edge lines.
void DrawCursor(Services& services, GridPosition cell, int16_t color) {
  const int16_t left = static_cast<int16_t>(kCellSize * cell.column);
  const int16_t top = static_cast<int16_t>(kCellSize * cell.row);
  services.screen.DrawBox(left, top, static_cast<int16_t>(left + kCellSize),
                          static_cast<int16_t>(top + kCellSize), color);
}

// The last two cells of the grid never receive a colour (a page holds 254).
bool IsReservedCell(GridPosition cell) {
  return cell.row == kLastCell && cell.column > kLastCell - 2;
}

void MoveByExtendedKey(Services& services, GridPosition& cell, uint8_t code) {
  switch (code) {
    case kHome:
      cell = GridPosition{0, 0};
      break;
    case kEnd:
      cell = GridPosition{kLastCell, kLastCell};
      break;
    case kUp:
      if (cell.row - 1 >= 0) {
        --cell.row;
      } else {
        EdgeSweep(services);
      }
      break;
    case kDown:
      if (cell.row + 1 < kGridCells) {
        ++cell.row;
      } else {
        EdgeSweep(services);
      }
      break;
    case kLeft:
      // Horizontal moves wrap to the neighbouring row, except at the grid's ends.
      if (cell.column - 1 >= 0) {
        --cell.column;
      } else if (cell.row > 0) {
        cell = GridPosition{kLastCell, static_cast<int16_t>(cell.row - 1)};
      } else {
        EdgeSweep(services);
      }
      break;
    case kRight:
      if (cell.column + 1 < kGridCells) {
        ++cell.column;
      } else if (cell.row < kLastCell) {
        cell = GridPosition{0, static_cast<int16_t>(cell.row + 1)};
      } else {
        EdgeSweep(services);
      }
      break;
    default:
      services.speaker.PlayTone(1500, 0.5f);
      break;
  }
}

void ActOnKey(Services& services, ProgramState& state, const std::string& key) {
  const auto first = static_cast<uint8_t>(key[0]);
  if (first != 0) {
    if (first == kEnter) {
      services.speaker.PlayTone(1000, 0.5f);
      // (190, 130) lies inside the preview frame, which bounds the fill.
      services.screen.FloodFill(190, 130, state.recordTable.At(state.gridPosition).slot, kWhite);
    }
    return;
  }
  // A lone code 0 carries no extended code: it counts as an unknown extended key.
  const uint8_t code = key.size() > 1 ? static_cast<uint8_t>(key[1]) : 0;
  MoveByExtendedKey(services, state.gridPosition, code);
}

void ShowInformation(Services& services, const ProgramState& state) {
  TextConsole& console = services.console;
  console.MoveCursor(kHeadingRow, kInformationColumn);
  console.PrintText(kHeading, true);
  console.MoveCursor(kInformationRow, kInformationColumn);
  if (IsReservedCell(state.gridPosition)) {
    const std::array<FormatItem, 5> items{std::string("( Reserved )"), int16_t{0}, int16_t{0},
                                          int16_t{0}, int16_t{0}};
    console.PrintFormatted(kInformationTemplate, items, false);
    SelectColor(services.machine, std::nullopt);
    return;
  }
  const ColorRecord& record = state.recordTable.At(state.gridPosition);
  const std::array<FormatItem, 5> items{record.name, record.red, record.green, record.blue,
                                        record.alpha};
  console.PrintFormatted(kInformationTemplate, items, false);
  // A cell that has held no colour shows an empty name and zeros: no colour.
  if (record.page == 0) {
    SelectColor(services.machine, std::nullopt);
  } else {
    SelectColor(services.machine, FactsOf(record, state.gridPosition));
  }
}

void ClearSidePanel(TextConsole& console) {
  for (int16_t row = 2; row <= 12; ++row) {
    console.MoveCursor(row, kPanelColumn);
    console.PrintText(TextConsole::MakeSpaces(15), false);
  }
}

}  // namespace

void BrowseFullPage(Services& services, ProgramState& state) {
  PrintPanelLine(services.console, 2, "Palette Full!", false);
  PrintPanelLine(services.console, 7, "ESC when done", false);
  RunBrowser(services, state);
}

void BrowseEndOfFile(Services& services, ProgramState& state) {
  PrintPanelLine(services.console, 2, "[End of File]", false);
  PrintPanelLine(services.console, 7, "ESC when done", false);
  PrintPanelLine(services.console, 8, "exits to DOS.", false);
  RunBrowser(services, state);
}

void RunBrowser(Services& services, ProgramState& state) {
  DrawFurniture(services);
  // The first pass acts on a blank, so the information line shows before any key.
  bool firstPass = true;
  std::string key;
  do {
    DrawCursor(services, state.gridPosition, kWhite);
    if (firstPass) {
      key.assign(1, ' ');
      firstPass = false;
    } else {
      key = services.keys.WaitForKey();
    }
    DrawCursor(services, state.gridPosition, kBlack);
    DrawGridFrame(services);  // the erase may have cleared frame lines
    ActOnKey(services, state, key);
    ShowInformation(services, state);
  } while (key != kEsc);
  // The cursor is gone: no colour is under it until the next browse.
  SelectColor(services.machine, std::nullopt);
  ClearSidePanel(services.console);
}

void EdgeSweep(Services& services) {
  // 19 rising tones of one tone period each: a short chirp for a move that cannot be made.
  for (int16_t frequency = 100; frequency <= 1000; frequency += 50) {
    services.speaker.PlayTone(frequency, 0.025f);
  }
}

}  // namespace tintdeck
