// Flood fill by runs: paint a stretch of a row, then look at the row above or
// below it, queueing every stretch found there that still needs the colour.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "machine/machine.hpp"
#include "services/screen/graphics_screen.hpp"
#include "services/screen/screen_edit.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

constexpr int kLastColumn = VideoState::kWidth - 1;

// A painted run whose neighbouring row, in its direction, is still to be looked at.
struct FillRun {
  int row;
  int left;
  int length;
  bool down;
};

class RunFiller {
 public:
  RunFiller(ScreenEdit& edit, uint8_t fill, uint8_t border, std::size_t capacity)
      : edit_(edit), fill_(fill), border_(border), capacity_(capacity) {}

  void Fill(int x, int y) {
    uint8_t* row = RowAt(y);
    if (row[x] == border_) return;
    bool changed = false;
    const int right = PaintRight(row, x, changed);
    const int left = PaintLeft(row, x - 1, changed);
    const int length = right - left + 1;
    Queue({y, left, length, true});
    Handle({y, left, length, false});
    while (!queue_.empty()) {
      const FillRun run = queue_.front();
      queue_.pop_front();
      Handle(run);
    }
  }

 private:
  uint8_t* RowAt(int y) { return &edit_.Video().Pixel(0, y); }

  // Paints from x rightwards up to the next border pixel or the screen's edge;
  // x itself is known not to be border. Returns the last column painted.
  int PaintRight(uint8_t* row, int x, bool& changed) {
    for (; x <= kLastColumn && row[x] != border_; ++x) PaintPixel(row[x], changed);
    return x - 1;
  }

  // Paints from x leftwards; returns the leftmost column painted, x + 1 if none.
  int PaintLeft(uint8_t* row, int x, bool& changed) {
    for (; x >= 0 && row[x] != border_; --x) PaintPixel(row[x], changed);
    return x + 1;
  }

  void PaintPixel(uint8_t& pixel, bool& changed) {
    if (pixel != fill_) {
      changed = true;
      edit_.MarkChanged();
    }
    pixel = fill_;
  }

  // The first column in from..to that is not border, or -1.
  int FirstOpen(const uint8_t* row, int from, int to) const {
    for (int x = from; x <= to; ++x) {
      if (row[x] != border_) return x;
    }
    return -1;
  }

  void Queue(const FillRun& run) {
    if (queue_.size() >= capacity_) Fail(kOutOfMemory);
    queue_.push_back(run);
  }

  void Handle(const FillRun& run) {
    const int next = run.down ? run.row + 1 : run.row - 1;
    if (next < 0 || next >= VideoState::kHeight) return;
    const int right = run.left + run.length - 1;
    uint8_t* row = RowAt(next);
    const int start = FirstOpen(row, run.left, right);
    if (start < 0) return;
    bool leftChanged = false;
    bool rightChanged = false;
    int end = PaintRight(row, start, rightChanged);
    const int left = PaintLeft(row, start - 1, leftChanged);
    // A stretch reaching past the run's left end may open below it on the
    // side we came from; one pixel past it sits under the run's own border.
    if (start - left > 1 && leftChanged) Queue({next, left, start - left, !run.down});
    if (leftChanged || rightChanged) Queue({next, left, end - left + 1, run.down});
    while (end < right - 1) {
      const int gap = FirstOpen(row, end + 2, right);
      if (gap < 0) break;
      bool changed = false;
      const int gapEnd = PaintRight(row, gap, changed);
      if (changed) Queue({next, gap, gapEnd - gap + 1, run.down});
      end = gapEnd;
    }
    if (end >= right + 2) Queue({next, right + 2, end - right - 1, !run.down});
  }

  ScreenEdit& edit_;
  const uint8_t fill_;
  const uint8_t border_;
  const std::size_t capacity_;
  std::deque<FillRun> queue_;
};

}  // namespace

void GraphicsScreen::FloodFill(int16_t x, int16_t y, int16_t fill, int16_t border) {
  ScreenEdit edit(machine_);
  edit.RequireDrawingScreen();
  const uint8_t fillIndex = edit.DrawingColor(fill);
  if (border < -1 || border > 255) Fail(kIllegalFunctionCall);
  const uint8_t borderIndex = border == -1 ? fillIndex : static_cast<uint8_t>(border);
  if (x < 0 || x >= VideoState::kWidth || y < 0 || y >= VideoState::kHeight) return;
  RunFiller(edit, fillIndex, borderIndex, fillQueueCapacity_).Fill(x, y);
}

}  // namespace tintdeck
