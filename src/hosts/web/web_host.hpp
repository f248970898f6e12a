// The machine in a web page. The program runs in the page's Worker under
// Asyncify: whenever it waits, its stack is put aside and the Worker's event
// loop runs (keys from the page, requests of samples from the audio output);
// the timer, a key or the end of a wait's deadline brings it back. Nothing
// spins: a program waiting for a key leaves the page idle.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/web/clock.hpp"
#include "machine/empty_poll_pace.hpp"
#include "machine/frame_scaler.hpp"
#include "machine/host.hpp"
#include "machine/machine.hpp"
#include "services/screen/screen_image.hpp"

namespace tintdeck {

// How a run ended, for the page to tell.
struct RunOutcome {
  std::string reason;  // "closing", "error-exit", ... as the program's end names it
  int status = 0;
  int failure = 0;  // the failure number the program met, 0 for none
  int colours = 0;  // the colours the run loaded, every page's
};

// One frame for the canvas: the screen's picture, and how it fills the
// output's 4:3 frame.
struct CanvasFrame {
  int width = 0;  // the picture, 320 x 200 or the text screen's
  int height = 0;
  std::vector<uint32_t> pixels;  // width x height, R G B A bytes
  FramePlan plan;
  bool blinking = false;  // the picture changes with the text screen's blink
  // The frame is a whole multiple of the monitor's face with an output pixel
  // at least for each of the picture's: the picture is drawn there with each
  // pixel a block of whole output pixels, never blended. Otherwise it is
  // enlarged by the plan's whole numbers and shrunk the last bit with filtering.
  bool crisp = false;
};

class WebHost final : public Host, private TraceSink {
 public:
  // listener hears the tone clock's periods (the audio output); may be null.
  explicit WebHost(ToneRunListener* listener);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // The host whose program is running in the page, if any.
  static WebHost* Running();

  // Runs the program until it ends; returns its exit status. Under Asyncify
  // the page goes on while it waits.
  int Run(const std::function<int(Machine&)>& program);
  const RunOutcome& Outcome() const { return outcome_; }

  // --- From the page, between two steps of the program ---------------------
  // Keys going down: each PC key into the type-ahead buffer, or a key-down
  // alone when there is none.
  void KeysDown(const std::vector<PcKey>& keys);
  // Asks the program to end, as closing the page does.
  void RequestEnd();
  // The picture for an output of the given size, in device pixels.
  const CanvasFrame& Present(int outputWidth, int outputHeight);
  // Now, in timer input periods since the run began.
  TimerPeriods Now() const;
  // From now on the tone clock's periods go to listener (the audio output, opened late).
  void HearTones(ToneRunListener* listener) { timer_.SetListener(listener); }
  // The program's tone clock runs: a run has begun, though the output may not
  // have heard its first period yet.
  bool ToneClockPlaying() const { return timer_.ToneClockPlaying(); }
  // The program is waiting for a key with none in the buffer.
  bool WaitingForKey() const { return waitingForKey_; }
  // How many times the program has begun to wait for a key.
  int KeyWaits() const { return keyWaits_; }
  // The colour under the browser's cursor, as last told.
  const std::optional<LoadedColor>& Selection() const { return selection_; }
  // Every colour the run loaded, all pages, in file order, as the palette files hold them.
  const std::vector<LoadedColor>& Colors() const { return colors_; }

  // --- Host -------------------------------------------------------------------
  void WaitUntil(const std::function<bool()>& ready) override;
  void WaitForKeyPress(const std::function<bool()>& ready) override;
  void NoteEmptyPoll() override;
  void CheckEndRequest() override;
  bool KeysFromStandardInput() const override { return false; }
  std::optional<uint8_t> ReadStandardInputByte() override { return std::nullopt; }
  void ScreenChanged() override;
  void SelectionChanged() override;

 private:
  // TraceSink: how the run ends, and its last picture.
  void FailureRaised(int number) override { outcome_.failure = number; }
  // The screen's words, for the page to read out: what was printed where
  // since the program last waited for a key, each place's last words only.
  void ScreenSelected(ScreenMode mode, int columns) override;
  void Printed(int row, int column, int color, std::string_view bytes) override;
  void PaletteDefault() override;
  void TellPrinted();
  void ForgetPrinted();
  // Each loaded colour takes a slot of 1 to 254; slot 255 is the frames' white.
  void PaletteSet(int slot, int32_t /*value*/) override {
    if (slot != 255) ++outcome_.colours;
  }
  void ProgramEnded(std::string_view reason, int status) override;
  void ColorLoaded(const LoadedColor& color) override { colors_.push_back(color); }

  // wakeAt: the count at which ready() holds by itself, or -1.
  void Wait(const std::function<bool()>& ready, bool forKey, TimerPeriods wakeAt = -1);
  void YieldNowAndThen();
  void NoteSound();
  void ThrowIfEndRequested() const;

  Machine machine_{*this};
  CatchUpTimer timer_;
  EmptyPollPace pollPace_;
  double startMs_ = 0;
  double lastYieldMs_ = 0;
  bool endRequested_ = false;
  bool waitingForKey_ = false;
  int keyWaits_ = 0;
  bool soundNoted_ = false;  // the page was told of the tone run now playing
  RunOutcome outcome_;
  std::optional<LoadedColor> selection_;
  std::vector<LoadedColor> colors_;
  // By row and column (row * 80 + column), empty where nothing was printed.
  std::vector<std::string> printed_;
  bool anyPrinted_ = false;
  bool textScreen_ = false;
  std::optional<RgbImage> lastPicture_;  // kept once the program has ended
  CanvasFrame canvas_;
};

}  // namespace tintdeck
