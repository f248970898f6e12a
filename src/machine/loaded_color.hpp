// What the program knows of one colour it loaded, as read-only facts: the
// trace tells each one as it is loaded, and the colour under the browser's
// cursor is one a host may show or copy. Nothing the program does depends on it.
#pragma once

#include <optional>
#include <string>

namespace tintdeck {

struct LoadedColor {
  std::string name{};  // as the information line shows it
  std::string file{};  // the file it was read from, as it was opened
  int line = 0;        // of that file, from 1
  // The components as loaded (an invalid colour's red, green and blue are
  // the white it is shown in); alpha is the fourth value of the information
  // line, the filter of today's syntax.
  float red = 0, green = 0, blue = 0, alpha = 0, transmit = 0;
  bool valid = true;
  // The scene's assumed_gamma its 8-bit values are rendered through; 0 (no
  // gamma) gives the declared numbers straight.
  float assumedGamma = 0;
  int slot = 0;  // its palette slot, 1 to 254
  int cell = 0;  // its grid cell, 0 to 253, row by row from the top left
  int page = 1;  // from 1
  friend bool operator==(const LoadedColor&, const LoadedColor&) = default;
};

// The colour under the browser's cursor, as the information line shows it:
// nothing before the browser first shows one, on a cell that holds no
// colour, and once the browser has taken its cursor away.
struct SelectionState {
  std::optional<LoadedColor> color;
  // Counts the changes, so a host can tell a new selection from the last one it saw.
  unsigned changes = 0;
};

}  // namespace tintdeck
