// The program-wide state: alive from start-up until the program ends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tintdeck {

inline constexpr int16_t kCellSize = 10;
inline constexpr int kGridCells = 16;  // columns and rows of the swatch grid

struct ColorRecord {
  std::string name;
  int16_t slot = 0;
  float red = 0, green = 0, blue = 0, alpha = 0;
  // Known to the program but never shown: handed on with the selection.
  float transmit = 0;
  bool valid = true;
  float assumedGamma = 0;  // what its 8-bit values are rendered through
  std::string file;
  int line = 0;
  int16_t page = 0;  // 0 while the cell has held no colour
};

struct GridPosition {
  int16_t column = 0;
  int16_t row = 0;
  friend bool operator==(const GridPosition&, const GridPosition&) = default;
};

// 17 x 17 records by (column, row); only 0..15 are used. Never cleared, so a
// new page shows the old page's records where it has not reached yet.
struct RecordTable {
  std::array<std::array<ColorRecord, 17>, 17> records;
  ColorRecord& At(GridPosition cell) { return records[cell.column][cell.row]; }
  const ColorRecord& At(GridPosition cell) const { return records[cell.column][cell.row]; }
};

struct ProgramState {
  std::string colorFileName;
  int16_t slotCounter = 0;
  int16_t pageNumber = 1;  // the page being loaded, from 1
  GridPosition gridPosition;
  RecordTable recordTable;
  // --as-rendered: the gamma every colour is shown through, once chosen.
  std::optional<float> renderedGamma;
};

}  // namespace tintdeck
