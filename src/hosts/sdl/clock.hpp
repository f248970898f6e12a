// The PC's system timer on the host's steady clock. It keeps the machine's own
// count of timer input periods since it started and serves each interrupt at
// the count TimerSchedule gives (the rule the virtual host keeps too): a tick
// while the speaker is idle, a tone period while the tone clock runs, the
// tone periods as the shared TonePeriodServer serves them on every host.
#pragma once

#include <time.h>
#include <chrono>
#include <condition_variable>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "machine/timer.hpp"
#include "machine/tone_period_server.hpp"

namespace tintdeck {

struct Machine;

using SteadyTime = std::chrono::steady_clock::time_point;

// The moment a whole number of timer input periods after an origin, exact to
// the nanosecond however many periods have passed.
SteadyTime AfterTimerPeriods(SteadyTime origin, int64_t periods);
// The whole timer input periods from origin to a later moment.
TimerPeriods TimerPeriodsSince(SteadyTime origin, SteadyTime when);

// The tone clock's runs on the steady clock, for the sound card.
using TonePeriodListener = ToneClockListener<SteadyTime>;

class SystemTimer {
 public:
  // The PC's program takes its turn after a tone period within microseconds;
  // a busy host may keep its thread off the processor for tens of
  // milliseconds. So after each tone period the tone clock waits for a
  // program that has to act on it (woken from a wait, or running) until the
  // program has seen it or has had kProgramTurn of processor time, and for
  // no longer than kLongestLag past the period's own time. The sound plays
  // its periods by their counts, not by when they were served.
  static constexpr auto kProgramTurn = std::chrono::milliseconds(2);
  static constexpr auto kLongestLag = std::chrono::milliseconds(250);

  // changed is notified, with the machine lock held, after every tick and
  // tone period, for the waits on the machine's state. listener may be null.
  SystemTimer(Machine& machine, std::condition_variable& changed, TonePeriodListener* listener);
  ~SystemTimer();
  SystemTimer(const SystemTimer&) = delete;
  SystemTimer& operator=(const SystemTimer&) = delete;

  void Start();
  void Stop();

  // The calling thread runs the program, whose processor time the tone clock
  // then watches. The caller holds the machine lock.
  void NoteProgramThread();

  // The program is in a host call and sees the machine as it is now; it may
  // have started or stopped the tone clock. The caller holds the machine lock.
  void NoteProgram();
  // The program's one wait: until ready() holds (true) or ended() does
  // (false), with the machine lock held by `lock` whenever either is asked.
  bool WaitForProgram(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                      const std::function<bool()>& ended);
  // The program lets time pass: the same wait, until the machine's count
  // reaches `at` (true) or ended() holds (false).
  bool WaitForProgramUntil(std::unique_lock<std::mutex>& lock, TimerPeriods at,
                           const std::function<bool()>& ended);
  // The program waits for something outside the machine (standard input):
  // the tone clock need not wait for it. The caller holds the machine lock.
  void ProgramWaitsOutside(bool outside);

  // The machine's count now: timer input periods since Start().
  TimerPeriods Now() const;

  // What the timer did, at its count, for tests; called with the machine lock
  // held. Set before Start.
  enum class Event : uint8_t { ToneClockStarted, TonePeriod, TonePeriodAndTick, SystemTick };
  std::function<void(Event, TimerPeriods)> onEvent;

 private:
  void Run();
  bool WaitForProgramUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready,
                           const std::function<bool()>& ended, std::optional<TimerPeriods> at);
  void FollowToneClock();
  bool ProgramBehind() const;
  std::optional<std::chrono::nanoseconds> ProgramTime() const;
  bool ProgramHadItsTurn() const;
  void Serve(TimerPeriods at);
  void ServeTonePeriod(TimerPeriods at);

  // The server's runs told on the steady clock.
  class SteadyListener final : public ToneRunListener {
   public:
    SteadyListener(TonePeriodListener& listener, const SteadyTime& origin)
        : listener_(listener), origin_(origin) {}
    void ToneClockStarted(TimerPeriods when) override;
    void TonePeriod(bool speakerOn, uint16_t divisor) override;
    void ToneClockStopped(TimerPeriods when) override;

   private:
    TonePeriodListener& listener_;
    const SteadyTime& origin_;
  };

  Machine& machine_;
  std::condition_variable& changed_;
  std::condition_variable wake_;
  std::thread thread_;
  bool stopping_ = false;
  SteadyTime origin_;  // count 0
  std::optional<SteadyListener> steady_;
  TonePeriodServer tones_;
  // Tone periods served, and after how many of them the program was last in
  // the host other than to leave a wait.
  uint64_t periodsServed_ = 0;
  uint64_t periodsSeen_ = 0;
  const std::function<bool()>* programWaitsFor_ = nullptr;
  bool programOutside_ = false;
  bool holding_ = false;  // the timer waits for the program to take its turn
  std::optional<clockid_t> programClock_;
  std::optional<std::chrono::nanoseconds> programTimeAtPeriod_;
};

}  // namespace tintdeck
