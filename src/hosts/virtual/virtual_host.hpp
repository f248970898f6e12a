// A machine with nobody in front of it: single-threaded and deterministic.
// Virtual time moves only while the program waits (or polls an empty
// keyboard), straight to the next thing that happens: a tone-clock period, a
// system tick, a scripted key. Tests and the recorder drive the program on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "machine/empty_poll_pace.hpp"
#include "machine/host.hpp"
#include "machine/keyboard_state.hpp"
#include "machine/machine.hpp"
#include "machine/timer.hpp"
#include "machine/timer_schedule.hpp"

namespace tintdeck {

// One entry of the key script. Entries are typed strictly in order: an entry
// is considered only once the one before it was typed.
struct ScriptedKey {
  enum class When : uint8_t {
    Polled,  // when the program next polls an empty keyboard, waits for a key or starts a sleep
    At,      // at virtual time `time`, whatever the program is doing then
    After,   // `time` periods after the previous entry was typed (or the start of the run)
  };
  std::optional<PcKey> key;  // none: a key going down that leaves nothing behind (Shift alone)
  When when = When::Polled;
  TimerPeriods time = 0;
};

// A tone as it was heard.
struct SoundedTone {
  TimerPeriods start = 0;  // the tone-clock period it began in
  uint16_t divisor = 0;    // the pitch is 1193182 / divisor Hz
  uint16_t periods = 0;    // its length as queued, in tone periods
  // When it stopped: start + periods tone periods, sooner when StopTones cut it
  // off. While it still sounds, when it will stop unless it is cut off.
  TimerPeriods end = 0;
  bool sounding = false;
};

// The program waited longer than the host's limit for a file's data that
// never came (a pipe nobody writes to). Never caught by the program.
struct DataNeverCame : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A run went on for longer than its virtual-time limit: a program or test
// that would wait for ever. Never caught by the program.
struct VirtualTimeExceeded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class VirtualHost final : public Host {
 public:
  VirtualHost();
  ~VirtualHost() override;
  VirtualHost(const VirtualHost&) = delete;
  VirtualHost& operator=(const VirtualHost&) = delete;

  Machine machine{*this};

  // --- Time ---------------------------------------------------------------
  // Virtual time since the host was made, in timer input periods.
  TimerPeriods Now() const { return now_; }
  double NowSeconds() const { return static_cast<double>(now_) / kTimerHz; }
  // Seconds to timer input periods, rounded to the nearest.
  static TimerPeriods PeriodsFromSeconds(double seconds);
  // The time of day at the start of the run (default 12:00:00.00).
  void SetTimeOfDay(int hours, int minutes, int seconds, int hundredths);
  // A wait that would go past this virtual time raises VirtualTimeExceeded
  // (default one hour). Guards tests against hanging.
  void SetTimeLimit(TimerPeriods limit) { timeLimit_ = limit; }
  // Virtual time stands still while the program reads a file, so a pipe that
  // nobody writes to would hold the run for ever: after this long (wall
  // clock) waiting for its data the wait raises DataNeverCame. Default 10 s.
  void SetDataWaitLimit(std::chrono::milliseconds limit) { dataWaitLimit_ = limit; }
  // Lets time pass outside any wait of the program, as the tone clock, ticks
  // and timed keys would move it. For tests.
  void Advance(TimerPeriods periods);

  // --- Keys ---------------------------------------------------------------
  // Straight into the type-ahead buffer now (none: a key-down alone).
  void TypeNow(std::optional<PcKey> key);
  void TypeWhenPolled(std::optional<PcKey> key);
  void TypeAt(TimerPeriods at, std::optional<PcKey> key);
  void TypeAfter(TimerPeriods delay, std::optional<PcKey> key);
  void AddToScript(const ScriptedKey& entry);
  bool ScriptUsedUp() const { return script_.empty(); }
  std::size_t ScriptedKeysTyped() const { return scriptedKeysTyped_; }
  // Once the script is used up and the program has found no key (nor was one
  // typed) for this long, its next key poll or key wait ends the program as
  // exhausted standard input does. Off by default.
  void SetIdleEnd(std::optional<TimerPeriods> idle) { idleEnd_ = idle; }

  // --- Standard input -------------------------------------------------------
  // Standard input redirected from these bytes: keys come from them instead.
  void SetStandardInput(std::string bytes);

  // --- Ending ---------------------------------------------------------------
  // The next wait or poll raises EndRequested (a window closed, SIGTERM).
  void RequestEnd() { endRequested_ = true; }
  void RequestEndAt(TimerPeriods at) { endAt_ = at; }
  void SetDisplayAvailable(bool available) { displayAvailable_ = available; }

  // --- Sound ----------------------------------------------------------------
  // Every tone heard so far, in order; the last may still be sounding.
  const std::vector<SoundedTone>& Tones();

  // --- Hooks for whoever watches the run (machine lock not held) ----------
  // Just before a scripted key is typed, at its virtual time.
  std::function<void(const ScriptedKey&)> beforeScriptedKey;
  // After every tone-clock period, at its virtual time; machine.sound shows
  // what the speaker does from then until the next period.
  std::function<void(TimerPeriods)> afterTonePeriod;
  // After every system tick, the tone clock's included, at its virtual time.
  std::function<void(TimerPeriods)> afterSystemTick;
  // When a tone stops (ends, is followed by the next or is cut off).
  std::function<void(const SoundedTone&)> onToneEnded;
  std::function<void()> onScreenChanged;

  // --- Host -----------------------------------------------------------------
  void WaitUntil(const std::function<bool()>& ready) override;
  void NoteEmptyPoll() override;
  void WaitForKeyPress(const std::function<bool()>& ready) override;
  void NoteSleepStarted() override;
  void CheckEndRequest() override;
  const std::atomic<bool>* EndRequestFlag() const override { return &endRequested_; }
  void NoteWaitingForData(std::chrono::milliseconds waited) override;
  bool DisplayAvailable() const override { return displayAvailable_; }
  bool KeysFromStandardInput() const override { return standardInput_.has_value(); }
  std::optional<uint8_t> ReadStandardInputByte() override;
  void ScreenChanged() override;

 private:
  class Visit;
  enum class Wait : uint8_t { Plain, ForKey };

  void CatchUp();  // notices what the program did since the host last ran
  void NoteReturn();
  void WaitFor(const std::function<bool()>& ready, Wait kind);
  TimerPeriods NextEvent() const;
  void AdvanceTo(TimerPeriods target);
  void StepToneClock();
  void IdleTick();
  std::optional<TimerPeriods> TimedKeyDue() const;
  void TypeScriptHead();
  bool TypePolledKey();
  void OpenTone(TimerPeriods at, uint16_t divisor, uint16_t periods);
  void CloseTone(TimerPeriods at);
  void ThrowIfEndRequested() const;
  [[noreturn]] void ExceedTimeLimit(TimerPeriods wanted) const;
  std::optional<TimerPeriods> IdleDeadline() const;

  int visitDepth_ = 0;
  TimerPeriods now_ = 0;
  TimerPeriods timeLimit_;
  std::chrono::milliseconds dataWaitLimit_{10000};
  // Tone clock and system tick.
  TimerSchedule schedule_;
  uint32_t clockStartsSeen_ = 0;
  std::vector<SoundedTone> tones_;
  // Keys.
  std::deque<ScriptedKey> script_;
  std::size_t scriptedKeysTyped_ = 0;
  TimerPeriods lastScriptedKeyAt_ = 0;
  TimerPeriods lastKeyFoundAt_ = 0;
  std::size_t typeAheadAtReturn_ = 0;
  std::optional<TimerPeriods> idleEnd_;
  EmptyPollPace pollPace_;
  // Standard input.
  std::optional<std::string> standardInput_;
  std::size_t standardInputRead_ = 0;
  // Ending.
  std::atomic<bool> endRequested_{false};
  std::optional<TimerPeriods> endAt_;
  bool displayAvailable_ = true;
};

}  // namespace tintdeck
