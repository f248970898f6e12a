// The system timer's thread. Time is the machine's own count of timer input
// periods since Start(); each interrupt is served when the steady clock
// reaches its count, so nothing drifts however late one of them was served.

#include "hosts/sdl/clock.hpp"

#include <pthread.h>

#include <algorithm>

#include "machine/machine.hpp"
#include "services/sound_keys_clock/tick_clock.hpp"
#include "services/sound_keys_clock/tone_clock.hpp"

namespace tintdeck {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;
// How often a tone clock waiting for the program looks at its processor time.
constexpr auto kTurnCheck = std::chrono::microseconds(500);

}  // namespace

SteadyTime AfterTimerPeriods(SteadyTime origin, int64_t periods) {
  // Split so that periods * 1e9 cannot overflow: whole seconds, then the rest.
  const int64_t seconds = periods / kTimerHz;
  const int64_t rest = periods % kTimerHz;
  const int64_t nanoseconds =
      seconds * kNanosecondsPerSecond + rest * kNanosecondsPerSecond / kTimerHz;
  return origin + std::chrono::nanoseconds(nanoseconds);
}

TimerPeriods TimerPeriodsSince(SteadyTime origin, SteadyTime when) {
  const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when - origin).count();
  if (ns <= 0) return 0;
  const int64_t seconds = ns / kNanosecondsPerSecond;
  const int64_t rest = ns % kNanosecondsPerSecond;
  // Rounded down: the periods that have wholly passed.
  return seconds * kTimerHz + rest * kTimerHz / kNanosecondsPerSecond;
}

void SystemTimer::SteadyListener::ToneClockStarted(TimerPeriods when) {
  listener_.ToneClockStarted(AfterTimerPeriods(origin_, when));
}

void SystemTimer::SteadyListener::TonePeriod(bool speakerOn, uint16_t divisor) {
  listener_.TonePeriod(speakerOn, divisor);
}

void SystemTimer::SteadyListener::ToneClockStopped(TimerPeriods when) {
  listener_.ToneClockStopped(AfterTimerPeriods(origin_, when));
}

SystemTimer::SystemTimer(Machine& machine, std::condition_variable& changed,
                         TonePeriodListener* listener)
    : machine_(machine), changed_(changed), tones_(&ToneClock::Step, nullptr) {
  if (listener != nullptr) {
    steady_.emplace(*listener, origin_);
    tones_.SetListener(&*steady_);
  }
}

SystemTimer::~SystemTimer() {
  Stop();
}

void SystemTimer::Start() {
  {
    auto lock = machine_.Lock();
    stopping_ = false;
    origin_ = std::chrono::steady_clock::now();
    tones_.Restart(machine_.sound.clockStarts);
  }
  thread_ = std::thread([this] { Run(); });
}

void SystemTimer::Stop() {
  if (!thread_.joinable()) return;
  {
    auto lock = machine_.Lock();
    stopping_ = true;
    wake_.notify_all();
  }
  thread_.join();
}

TimerPeriods SystemTimer::Now() const {
  return TimerPeriodsSince(origin_, std::chrono::steady_clock::now());
}

void SystemTimer::NoteProgram() {
  periodsSeen_ = periodsServed_;
  FollowToneClock();
}

void SystemTimer::FollowToneClock() {
  bool moved = tones_.EndStoppedRun(machine_.sound, Now());
  const TimerPeriods now = Now();
  if (tones_.StartNewRun(machine_.sound, now)) {
    if (onEvent) onEvent(Event::ToneClockStarted, now);
    moved = true;
  }
  if (moved || holding_) wake_.notify_all();
}

bool SystemTimer::WaitForProgram(std::unique_lock<std::mutex>& lock,
                                 const std::function<bool()>& ready,
                                 const std::function<bool()>& ended) {
  return WaitForProgramUntil(lock, ready, ended, std::nullopt);
}

bool SystemTimer::WaitForProgramUntil(std::unique_lock<std::mutex>& lock, TimerPeriods at,
                                      const std::function<bool()>& ended) {
  return WaitForProgramUntil(
      lock, [this, at] { return Now() >= at; }, ended, at);
}

// A wait that is over by itself at the count `at` wakes then; every other
// wait is woken by whoever changes what it waits for.
bool SystemTimer::WaitForProgramUntil(std::unique_lock<std::mutex>& lock,
                                      const std::function<bool()>& ready,
                                      const std::function<bool()>& ended,
                                      std::optional<TimerPeriods> at) {
  struct Waiting {
    SystemTimer& timer;
    ~Waiting() { timer.programWaitsFor_ = nullptr; }
  } waiting{*this};
  for (;;) {
    // A wait that is over is not yet the program's turn taken: it has still
    // to act on what it waited for.
    FollowToneClock();
    if (ended()) return false;
    if (ready()) return true;
    programWaitsFor_ = &ready;
    if (at) {
      changed_.wait_until(lock, AfterTimerPeriods(origin_, *at));
    } else {
      changed_.wait(lock);
    }
    programWaitsFor_ = nullptr;
  }
}

void SystemTimer::ProgramWaitsOutside(bool outside) {
  programOutside_ = outside;
  if (holding_) wake_.notify_all();
}

void SystemTimer::NoteProgramThread() {
  clockid_t id{};
  if (pthread_getcpuclockid(pthread_self(), &id) == 0) programClock_ = id;
}

std::optional<std::chrono::nanoseconds> SystemTimer::ProgramTime() const {
  timespec used{};
  if (!programClock_ || clock_gettime(*programClock_, &used) != 0) return std::nullopt;
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

// Whether the program has had the processor long enough since the last tone
// period to have acted on it; without a way to tell, it always has.
bool SystemTimer::ProgramHadItsTurn() const {
  const std::optional<std::chrono::nanoseconds> used = ProgramTime();
  if (!used || !programTimeAtPeriod_) return true;
  return *used - *programTimeAtPeriod_ >= kProgramTurn;
}

// The program has not yet taken its turn after the last tone period: it is
// running, or on its way out of a wait that is over, and has not been in the
// host since.
bool SystemTimer::ProgramBehind() const {
  if (periodsSeen_ == periodsServed_ || programOutside_) return false;
  return programWaitsFor_ == nullptr || (*programWaitsFor_)();
}

void SystemTimer::Run() {
  auto lock = machine_.Lock();
  while (!stopping_) {
    const TimerPeriods at = tones_.NextAt();
    const SteadyTime due = AfterTimerPeriods(origin_, at);
    const SteadyTime now = std::chrono::steady_clock::now();
    if (now < due) {
      wake_.wait_until(lock, due);
      continue;  // look at stopping_ and the schedule again
    }
    if (tones_.ToneClockRunning() && ProgramBehind() && now < due + kLongestLag &&
        !ProgramHadItsTurn()) {
      holding_ = true;
      wake_.wait_until(lock, std::min(due + kLongestLag, now + kTurnCheck));
      holding_ = false;
      continue;
    }
    Serve(at);
    changed_.notify_all();
  }
  if (tones_.ToneClockRunning()) tones_.EndRun(Now());
}

void SystemTimer::Serve(TimerPeriods at) {
  if (tones_.ToneClockRunning()) {
    ServeTonePeriod(at);
    return;
  }
  SystemTick(machine_);
  tones_.TickServed();
  if (onEvent) onEvent(Event::SystemTick, at);
}

void SystemTimer::ServeTonePeriod(TimerPeriods at) {
  using Served = TonePeriodServer::Served;
  const Served served = tones_.ServeTonePeriod(machine_, at);
  if (served == Served::RunStarted && onEvent) onEvent(Event::ToneClockStarted, at);
  if (served == Served::RunEnded || served == Served::RunStarted) return;
  // The program is behind until it has seen this period.
  ++periodsServed_;
  programTimeAtPeriod_ = ProgramTime();
  const bool tick = served == Served::TonePeriodAndTick;
  if (onEvent) onEvent(tick ? Event::TonePeriodAndTick : Event::TonePeriod, at);
}

}  // namespace tintdeck
