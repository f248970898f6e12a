// The real machine: a window, the sound card, the keyboard and the wall clock.
// The program runs on its own thread, as the CPU did while the display and the
// timer went on by themselves; this thread takes the events and shows frames.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "hosts/sdl/audio.hpp"
#include "hosts/sdl/clock.hpp"
#include "hosts/sdl/display.hpp"
#include "hosts/sdl/keyboard.hpp"
#include "hosts/sdl/x_connection.hpp"
#include "machine/empty_poll_pace.hpp"
#include "machine/host.hpp"
#include "machine/machine.hpp"

namespace tintdeck {

// The window's title: the colour file's name as typed, without its folders,
// and the program's name ("colors.inc — TINTDECK").
std::string WindowTitle(std::string_view fileName);

struct SdlHostOptions {
  std::string title = "TINTDECK";
  bool keysFromStandardInput = false;
  int standardInput = 0;
};

class SdlHost final : public Host {
 public:
  explicit SdlHost(SdlHostOptions options);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  Machine& GetMachine() { return machine_; }

  // Runs program on its own thread until it returns, showing the screen and
  // taking the events here; returns the program's exit status.
  int Run(const std::function<int(Machine&)>& program);
  // Asks the program to end, as closing the window does; from any thread.
  void RequestEnd();
  // The signal that asked the program to end, or 0 (closing the window is a
  // normal end).
  int EndSignal() const { return endSignal_; }
  // Called on this thread after each frame presented, with the mode shown.
  void OnFramePresented(std::function<void(ScreenMode)> listener) {
    framePresented_ = std::move(listener);
  }

  void WaitUntil(const std::function<bool()>& ready) override;
  void NoteEmptyPoll() override;
  void CheckEndRequest() override;
  const std::atomic<bool>* EndRequestFlag() const override { return &endRequested_; }
  bool DisplayAvailable() const override { return displayOpen_; }
  bool KeysFromStandardInput() const override { return options_.keysFromStandardInput; }
  std::optional<uint8_t> ReadStandardInputByte() override;
  void ScreenChanged() override;

 private:
  void StartProgram(const std::function<int(Machine&)>& program);
  void ShowAndListen();
  void WaitWithoutDisplay();
  void HandleEvent(const SDL_Event& event);
  void HandleKeyDown(const SDL_KeyboardEvent& key);
  void Press(const PcKey* key);
  void WakeEventLoop();
  void ProgramWaitsOutside(bool outside);
  void AttachXConnection();
  [[noreturn]] void EndWithDisplayLost();

  SdlHostOptions options_;
  Machine machine_{*this};
  std::condition_variable changed_;  // with machine_.mutex: the machine's state moved on
  std::atomic<bool> endRequested_{false};
  std::atomic<int> endSignal_{0};
  std::atomic<bool> displayFailed_{false};  // the X server refused the window or went away
  std::atomic<bool> displayLost_{false};    // it went away: nothing more may be asked of SDL
  bool stuckInX_ = false;                   // guarded by machine_.mutex
  bool programDone_ = false;                // guarded by machine_.mutex
  int status_ = 0;
  std::thread program_;

  Display display_;
  bool displayOpen_ = false;
  XConnection xConnection_;
  AudioOutput audio_;
  std::unique_ptr<SystemTimer> timer_;
  KeyboardTranslator keyboard_;
  uint32_t wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  bool redraw_ = false;
  EmptyPollPace pollPace_;  // guarded by machine_.mutex
  std::function<void(ScreenMode)> framePresented_;
};

}  // namespace tintdeck
