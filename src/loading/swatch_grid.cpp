// The swatch screen: the frame, one swatch per colour in its own slot, the
// title in the newest colour, and the records the browser reads back.
#include "loading/swatch_grid.hpp"

#include <cstdint>

#include "services/screen/color_facts.hpp"
#include "services/services.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck {

namespace {

// Slot 255 stays white (levels 63, 63, 63) for the frame and every text.
constexpr int16_t kFrameSlot = 255;
constexpr int32_t kWhite = 4144959;

// The side panel rows that hold the title and its credit, from column 25.
constexpr int16_t kTitleRow = 4;
constexpr int16_t kCreditRow = 5;
constexpr int16_t kRenderedRow = 7;  // clear of the browser's help on rows 4, 5, 10 and 11
constexpr int16_t kPanelColumn = 25;

// The square the colour of one cell fills: a 2-pixel margin inside the cell on
// every side, so the browser's cursor outline never touches it.
void FillSwatch(GraphicsScreen& screen, GridPosition cell, int16_t color) {
  const int16_t left = static_cast<int16_t>(kCellSize * cell.column + 2);
  const int16_t top = static_cast<int16_t>(kCellSize * cell.row + 2);
  const int16_t right = static_cast<int16_t>(kCellSize + kCellSize * cell.column - 2);
  const int16_t bottom = static_cast<int16_t>(kCellSize + kCellSize * cell.row - 2);
  screen.FillBox(left, top, right, bottom, color);
}

// The title is redrawn in the newest colour, so it always shows the latest
// one; under it, a grid shown as rendered says so, and stays saying so while
// it is browsed.
void DrawTitle(TextConsole& console, int16_t slot, bool asRendered) {
  console.SetTextColor(slot);
  console.MoveCursor(kTitleRow, kPanelColumn);
  console.PrintText("TINTDECK", false);
  console.MoveCursor(kCreditRow, kPanelColumn);
  console.PrintText("color viewer", false);
  if (!asRendered) return;
  console.MoveCursor(kRenderedRow, kPanelColumn);
  console.PrintText("as rendered", false);
}

// The low 32 bits of the sum, as of the product: levels near 32767 (a large
// negative component gives the level of its size) take the sum past 2^31,
// and the wrapped value's top byte is then refused by the slot service.
int32_t Add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

LoadedColor FactsOf(const ColorRecord& record, GridPosition cell) {
  return {.name = record.name,
          .file = record.file,
          .line = record.line,
          .red = record.red,
          .green = record.green,
          .blue = record.blue,
          .alpha = record.alpha,
          .transmit = record.transmit,
          .valid = record.valid,
          .assumedGamma = record.assumedGamma,
          .slot = record.slot,
          .cell = cell.row * kGridCells + cell.column,
          .page = record.page};
}

void PrepareSwatchScreen(Services& services) {
  services.screen.SelectGraphicsScreen();
  services.console.ClearScreen();
  services.screen.SetPaletteSlot(kFrameSlot, kWhite);
  services.console.SetTextColor(kFrameSlot);
}

void DrawGridFrame(Services& services) {
  constexpr int16_t kGridSide = kCellSize * kGridCells;  // 160: cells share their edge lines
  services.screen.DrawBox(0, 0, kGridSide, kGridSide, kFrameSlot);
}

void WarnInvalidColor(Services& services) {
  // Half a tick at 1500 Hz: queued, so loading goes on while it sounds.
  services.speaker.PlayTone(1500, 0.5f);
}

void AddSwatch(Services& services, ProgramState& state, const ParseResult& result, int16_t slot,
               GridPosition cell) {
  // 32-bit packing: a level of 64 or more carries into the next byte, which the
  // slot service then rejects with 5 before anything is drawn or stored.
  const int32_t value = Add32(int32_t{result.redLevel} + 256 * int32_t{result.greenLevel},
                              Multiply32(65536, result.blueLevel));
  services.screen.SetPaletteSlot(slot, value);
  ColorRecord& record = state.recordTable.At(cell);
  record.name = result.name;
  record.slot = slot;
  record.red = result.red;
  record.green = result.green;
  record.blue = result.blue;
  record.alpha = result.alpha;
  record.transmit = result.transmit;
  record.valid = !result.invalid;
  record.assumedGamma = result.assumedGamma;
  record.file = result.file;
  record.line = result.line;
  record.page = state.pageNumber;
  NoteColorLoaded(services.machine, FactsOf(record, cell));
  FillSwatch(services.screen, cell, slot);
  DrawTitle(services.console, slot, services.settings.asRendered);
}

}  // namespace tintdeck
