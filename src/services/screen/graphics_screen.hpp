// The 320 x 200, 256-colour screen and its palette of 6-bit levels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "machine/video_state.hpp"

namespace tintdeck {

struct Machine;

// The VGA BIOS default 256-colour palette.
const std::array<Level6, 256>& DefaultPalette();

class GraphicsScreen {
 public:
  explicit GraphicsScreen(Machine& machine) : machine_(machine) {}

  void SelectGraphicsScreen();                       // 5 when the display cannot show it
  void SetPaletteSlot(int16_t slot, int32_t value);  // -1 leaves the slot; 5 for a level above 63
  void RestoreDefaultPalette();
  void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color);
  void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color);
  void DrawEllipse(int16_t cx, int16_t cy, float radius, int16_t color,
                   std::optional<float> start = std::nullopt,
                   std::optional<float> end = std::nullopt,
                   std::optional<float> aspect = std::nullopt);
  void FloodFill(int16_t x, int16_t y, int16_t fill, int16_t border);

  // Entries the fill queue can hold before a fill fails with 7.
  void SetFillQueueCapacity(std::size_t entries) { fillQueueCapacity_ = entries; }

 private:
  Machine& machine_;
  std::size_t fillQueueCapacity_ = 4096;
};

}  // namespace tintdeck
