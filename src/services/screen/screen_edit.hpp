// One operation on the graphics screen: it holds the machine lock while it
// works, so a host never copies out half a picture, and tells the host about
// a visible change once the lock is free again.
#pragma once

#include <cstdint>
#include <mutex>

#include "machine/machine.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {

class ScreenEdit {
 public:
  explicit ScreenEdit(Machine& machine) : machine_(machine), lock_(machine.Lock()) {}
  ScreenEdit(const ScreenEdit&) = delete;
  ScreenEdit& operator=(const ScreenEdit&) = delete;
  // Also on the way out of a failure: pixels painted before it stay and are shown.
  ~ScreenEdit() {
    Release();
    if (changed_) machine_.host->ScreenChanged();
  }

  VideoState& Video() { return machine_.video; }
  void MarkChanged() { changed_ = true; }

  // Ends the locked part; the host hears of the change when the edit ends.
  void Release() {
    if (!lock_.owns_lock()) return;
    if (changed_) ++machine_.video.generation;
    lock_.unlock();
  }

  // The program never draws on the text screen; doing so is an illegal call.
  void RequireDrawingScreen() {
    if (machine_.video.mode == ScreenMode::Text) Fail(kIllegalFunctionCall);
  }

  // A drawing colour: -1 is the current colour, anything else must be a slot.
  uint8_t DrawingColor(int16_t color) {
    if (color == -1) return machine_.video.currentColor;
    if (color < 0 || color > 255) Fail(kIllegalFunctionCall);
    return static_cast<uint8_t>(color);
  }

  // Paints x0..x1 of row y, all on the screen, as one run.
  void PaintRun(int y, int x0, int x1, uint8_t color) {
    uint8_t* row = &machine_.video.Pixel(0, y);
    for (int x = x0; x <= x1; ++x) row[x] = color;
    changed_ = true;
  }

 private:
  Machine& machine_;
  std::unique_lock<std::mutex> lock_;
  bool changed_ = false;
};

}  // namespace tintdeck
