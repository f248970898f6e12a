// The PC's system timer on the host's steady clock: it ticks the time of day
// while the speaker is idle and steps the tone clock while it plays, each at
// absolute deadlines counted in timer input periods, so nothing drifts.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <thread>

namespace tintdeck {

struct Machine;

using SteadyTime = std::chrono::steady_clock::time_point;

// The moment a whole number of timer input periods after an origin, exact to
// the nanosecond however many periods have passed.
SteadyTime AfterTimerPeriods(SteadyTime origin, int64_t periods);

// The BIOS tick count for the local wall clock now.
uint32_t TicksSinceMidnightNow();

// Hears what the tone clock did in each of its periods, in order.
class TonePeriodListener {
 public:
  virtual ~TonePeriodListener() = default;
  // The tone clock's first period begins now; one call per later period follows.
  virtual void ToneClockStarted(SteadyTime when) = 0;
  // The speaker during the period just begun.
  virtual void TonePeriod(bool speakerOn, uint16_t divisor) = 0;
  // The speaker fell silent and the tone clock stopped.
  virtual void ToneClockStopped(SteadyTime when) = 0;
};

class SystemTimer {
 public:
  // changed is notified, with the machine lock held, after every tick and
  // tone period, for the waits on the machine's state. listener may be null.
  SystemTimer(Machine& machine, std::condition_variable& changed, TonePeriodListener* listener);
  ~SystemTimer();
  SystemTimer(const SystemTimer&) = delete;
  SystemTimer& operator=(const SystemTimer&) = delete;

  void Start();
  void Stop();
  // The program may have started the tone clock; the caller holds the machine lock.
  void NoteToneClock();

 private:
  void Run();
  void IdleStep(std::unique_lock<std::mutex>& lock);
  void ToneStep(std::unique_lock<std::mutex>& lock);
  void BeginToneRun(SteadyTime now);
  void EndToneRun(SteadyTime when);

  Machine& machine_;
  std::condition_variable& changed_;
  TonePeriodListener* listener_;
  std::condition_variable wake_;
  std::thread thread_;
  bool stopping_ = false;
  // While the tone clock runs the timer counts 2048 periods, else 65536.
  bool toneMode_ = false;
  uint32_t clockStarts_ = 0;
  SteadyTime origin_;    // start of the current count
  int64_t counted_ = 0;  // interrupts since origin_
};

}  // namespace tintdeck
