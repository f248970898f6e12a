// Selecting the 320 x 200 screen, its palette, and boxes.
#include "services/screen/graphics_screen.hpp"

#include <algorithm>

#include "machine/machine.hpp"
#include "services/screen/screen_edit.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

constexpr int kLastColumn = VideoState::kWidth - 1;
constexpr int kLastRow = VideoState::kHeight - 1;
constexpr int32_t kLeaveSlot = -1;
constexpr int kMaxLevel = 63;  // only 6 bits per level reach the DAC

// The console on this screen: 40 columns of 8-pixel cells, the last row kept
// out of the scrolling window, light text on black.
void ResetConsoleForGraphics(ConsoleState& console) {
  console.columns = 40;
  console.rows = 25;
  console.row = 1;
  console.column = 1;
  console.windowTop = 1;
  console.windowBottom = 24;
  console.foreground = 15;
  console.background = 0;
}

// One side of a box: a row from x0 to x1, clipped by itself.
void DrawRow(ScreenEdit& edit, int y, int x0, int x1, uint8_t color) {
  if (y < 0 || y > kLastRow) return;
  const int left = std::max(std::min(x0, x1), 0);
  const int right = std::min(std::max(x0, x1), kLastColumn);
  if (left <= right) edit.PaintRun(y, left, right, color);
}

void DrawColumn(ScreenEdit& edit, int x, int y0, int y1, uint8_t color) {
  if (x < 0 || x > kLastColumn) return;
  const int top = std::max(std::min(y0, y1), 0);
  const int bottom = std::min(std::max(y0, y1), kLastRow);
  for (int y = top; y <= bottom; ++y) edit.Video().Pixel(x, y) = color;
  if (top <= bottom) edit.MarkChanged();
}

}  // namespace

void GraphicsScreen::SelectGraphicsScreen() {
  ScreenEdit edit(machine_);
  VideoState& video = edit.Video();
  if (video.mode == ScreenMode::Graphics) return;
  if (!machine_.host->DisplayAvailable()) Fail(kIllegalFunctionCall);
  video.currentColor = 15;
  ResetConsoleForGraphics(video.console);
  video.mode = ScreenMode::Graphics;
  video.pixels.fill(0);
  // Whatever the mode switch did to the colour table, the screen starts from
  // the default palette.
  video.palette = DefaultPalette();
  edit.MarkChanged();
  edit.Release();
  machine_.trace->ScreenSelected(ScreenMode::Graphics, VideoState::kWidth);
}

void GraphicsScreen::SetPaletteSlot(int16_t slot, int32_t value) {
  if (value == kLeaveSlot) return;
  if (slot < 0 || slot > 255) Fail(kIllegalFunctionCall);
  const uint32_t bits = static_cast<uint32_t>(value);
  const int red = static_cast<int>(bits & 0xFF);
  const int green = static_cast<int>((bits >> 8) & 0xFF);
  const int blue = static_cast<int>((bits >> 16) & 0xFF);
  if ((bits >> 24) != 0 || red > kMaxLevel || green > kMaxLevel || blue > kMaxLevel) {
    Fail(kIllegalFunctionCall);
  }
  ScreenEdit edit(machine_);
  edit.Video().palette[slot] =
      Level6{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
  edit.MarkChanged();
  edit.Release();
  machine_.trace->PaletteSet(slot, value);
}

void GraphicsScreen::RestoreDefaultPalette() {
  ScreenEdit edit(machine_);
  edit.Video().palette = DefaultPalette();
  edit.MarkChanged();
  edit.Release();
  machine_.trace->PaletteDefault();
}

void GraphicsScreen::DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color) {
  ScreenEdit edit(machine_);
  edit.RequireDrawingScreen();
  const uint8_t index = edit.DrawingColor(color);
  DrawRow(edit, y2, x1, x2, index);
  DrawRow(edit, y1, x1, x2, index);
  DrawColumn(edit, x2, y1, y2, index);
  DrawColumn(edit, x1, y1, y2, index);
}

void GraphicsScreen::FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t color) {
  ScreenEdit edit(machine_);
  edit.RequireDrawingScreen();
  const uint8_t index = edit.DrawingColor(color);
  const int left = std::max<int>(std::min(x1, x2), 0);
  const int right = std::min<int>(std::max(x1, x2), kLastColumn);
  const int top = std::max<int>(std::min(y1, y2), 0);
  const int bottom = std::min<int>(std::max(y1, y2), kLastRow);
  if (left > right) return;
  for (int y = top; y <= bottom; ++y) edit.PaintRun(y, left, right, index);
}

}  // namespace tintdeck
