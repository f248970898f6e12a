// A console over a machine whose host plays the tone clock in virtual time
// when asked to wait for it; any other wait is an error, since the console
// waits for nothing else.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/machine.hpp"
#include "services/screen/graphics_screen.hpp"
#include "services/screen/text_console.hpp"
#include "services/sound_keys_clock/speaker.hpp"
#include "services/sound_keys_clock/tone_clock.hpp"
#include "services/text_file/failures.hpp"
#include "support/failure_of.hpp"

namespace tintdeck::testing {

class ToneClockHost : public Host {
 public:
  void WaitUntil(const std::function<bool()>& ready) override {
    auto lock = machine->Lock();
    // Ten seconds of tone periods is far beyond any wait of the console.
    for (int step = 0; step < 6000; ++step) {
      if (ready()) return;
      if (!machine->sound.clockRunning) break;
      ToneClock::Step(*machine);
      ++tonePeriodsWaited;
    }
    if (!ready()) ADD_FAILURE() << "the console waited for something that never came";
  }
  void NoteEmptyPoll() override {}
  void CheckEndRequest() override {}
  bool KeysFromStandardInput() const override { return false; }
  std::optional<uint8_t> ReadStandardInputByte() override { return std::nullopt; }
  void ScreenChanged() override {
    ++screenChanges;
    if (machine->mutex.try_lock()) {
      machine->mutex.unlock();
    } else {
      ++noticesUnderLock;  // a host copies the frame under the lock: it must be free
    }
  }

  Machine* machine = nullptr;
  int tonePeriodsWaited = 0;
  int screenChanges = 0;
  int noticesUnderLock = 0;
};

struct PrintedEvent {
  int row, column, color;
  std::string bytes;
  friend bool operator==(const PrintedEvent&, const PrintedEvent&) = default;
};

class PrintTrace : public TraceSink {
 public:
  void ScreenSelected(ScreenMode mode, int columns) override {
    selections.push_back({mode, columns});
  }
  void Printed(int row, int column, int color, std::string_view bytes) override {
    printed.push_back({row, column, color, std::string(bytes)});
  }
  void ToneQueued(int frequency, uint16_t divisor, uint16_t periods) override {
    tones.push_back({frequency, divisor, periods});
  }

  struct Selection {
    ScreenMode mode;
    int columns;
  };
  struct Tone {
    int frequency, divisor, periods;
  };
  std::vector<Selection> selections;
  std::vector<PrintedEvent> printed;
  std::vector<Tone> tones;
};

class TextConsoleTest : public ::testing::Test {
 protected:
  TextConsoleTest() {
    host.machine = &machine;
    machine.trace = &trace;
  }

  void SelectGraphics() { GraphicsScreen(machine).SelectGraphicsScreen(); }
  // The error exit's way to the text screen: 80 columns, grey on black.
  void SelectText80() {
    console.SelectTextScreen(false);
    console.SetTextWidth(80);
  }

  std::pair<int, int> Cursor() const {
    return {machine.video.console.row, machine.video.console.column};
  }
  uint8_t Pixel(int x, int y) const { return machine.video.Pixel(x, y); }
  const TextCell& Cell(int row, int column) const { return machine.video.Cell(row, column); }
  // The characters of a text-screen row from column `from` on.
  std::string RowText(int row, int from, int count) const {
    std::string text;
    for (int c = from; c < from + count; ++c) text += static_cast<char>(Cell(row, c).code);
    return text;
  }
  // How many pixels of the pixel rows y0..y1 are not colour 0.
  int InkInRows(int y0, int y1) const {
    int ink = 0;
    for (int y = y0; y <= y1; ++y) {
      for (int x = 0; x < VideoState::kWidth; ++x) ink += Pixel(x, y) != 0;
    }
    return ink;
  }
  // Paints every pixel of pixel row y with a colour that names the row, so a
  // moved row can be recognised.
  void StripeRows() {
    for (int y = 0; y < VideoState::kHeight; ++y) {
      for (int x = 0; x < VideoState::kWidth; ++x) machine.video.Pixel(x, y) = RowMark(y);
    }
  }
  static uint8_t RowMark(int y) { return static_cast<uint8_t>(y + 1); }

  ToneClockHost host;
  Machine machine{host};
  PrintTrace trace;
  Speaker speaker{machine};
  TextConsole console{machine, speaker};
};

}  // namespace tintdeck::testing
