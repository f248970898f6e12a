// A machine with the graphics screen selected, over a host that only counts
// what it is told. Nothing in the graphics screen waits, so waiting is an error.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine.hpp"
#include "services/screen/graphics_screen.hpp"
#include "services/text_file/failures.hpp"
#include "support/failure_of.hpp"

namespace tintdeck::testing {

class CountingHost : public Host {
 public:
  void WaitUntil(const std::function<bool()>&) override { ADD_FAILURE() << "the screen waited"; }
  void NoteEmptyPoll() override {}
  void CheckEndRequest() override {}
  bool DisplayAvailable() const override { return displayAvailable; }
  bool KeysFromStandardInput() const override { return false; }
  std::optional<uint8_t> ReadStandardInputByte() override { return std::nullopt; }
  void ScreenChanged() override {
    ++screenChanges;
    // A host copies the frame out under the machine lock, so it must be free now.
    if (machine != nullptr) {
      if (machine->mutex.try_lock()) {
        machine->mutex.unlock();
      } else {
        ++noticesUnderLock;
      }
    }
  }

  Machine* machine = nullptr;
  bool displayAvailable = true;
  int screenChanges = 0;
  int noticesUnderLock = 0;
};

class RecordingTrace : public TraceSink {
 public:
  void ScreenSelected(ScreenMode mode, int columns) override {
    events.push_back("select " + std::to_string(static_cast<int>(mode)) + " " +
                     std::to_string(columns));
  }
  void PaletteSet(int slot, int32_t value) override {
    events.push_back("palette " + std::to_string(slot) + " " + std::to_string(value));
  }
  void PaletteDefault() override { events.push_back("default palette"); }

  std::vector<std::string> events;
};

using Point = std::pair<int, int>;  // (x, y)
using PixelSet = std::set<Point>;

inline void AddRow(PixelSet& set, int y, int x0, int x1) {
  for (int x = x0; x <= x1; ++x) set.insert({x, y});
}
inline void AddColumn(PixelSet& set, int x, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) set.insert({x, y});
}

class GraphicsScreenTest : public ::testing::Test {
 protected:
  GraphicsScreenTest() {
    host.machine = &machine;
    machine.trace = &trace;
  }

  // Selects the screen; a test of the selection itself skips this.
  void Select() { screen.SelectGraphicsScreen(); }

  PixelSet PixelsOf(uint8_t color) const {
    PixelSet set;
    for (int y = 0; y < VideoState::kHeight; ++y) {
      for (int x = 0; x < VideoState::kWidth; ++x) {
        if (machine.video.Pixel(x, y) == color) set.insert({x, y});
      }
    }
    return set;
  }
  // Every pixel that is not 0, on a screen that started cleared.
  PixelSet DrawnPixels() const {
    PixelSet set;
    for (int y = 0; y < VideoState::kHeight; ++y) {
      for (int x = 0; x < VideoState::kWidth; ++x) {
        if (machine.video.Pixel(x, y) != 0) set.insert({x, y});
      }
    }
    return set;
  }
  void ClearPixels() { machine.video.pixels.fill(0); }

  CountingHost host;
  Machine machine{host};
  RecordingTrace trace;
  GraphicsScreen screen{machine};
};

}  // namespace tintdeck::testing
