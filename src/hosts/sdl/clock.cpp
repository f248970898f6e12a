// The system timer's thread. Like timer channel 0 it has two counts: one clock
// tick (65536 input periods) while the speaker is idle, one tone period (2048)
// while the tone clock runs; the tone clock itself hands every 32nd period on
// as the clock tick.

#include "hosts/sdl/clock.hpp"

#include <ctime>

#include "machine/machine.hpp"
#include "machine/timer.hpp"
#include "services/sound_keys_clock/tick_clock.hpp"
#include "services/sound_keys_clock/tone_clock.hpp"

namespace tintdeck {

SteadyTime AfterTimerPeriods(SteadyTime origin, int64_t periods) {
  // Split so that periods * 1e9 cannot overflow: whole seconds, then the rest.
  const int64_t seconds = periods / kTimerHz;
  const int64_t rest = periods % kTimerHz;
  const int64_t nanoseconds = seconds * 1000000000 + rest * 1000000000 / kTimerHz;
  return origin + std::chrono::nanoseconds(nanoseconds);
}

uint32_t TicksSinceMidnightNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  const int hundredths = static_cast<int>(now.tv_nsec / 10000000);
  // A leap second reads as the last second of its minute.
  const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;
  return TicksAtTimeOfDay(local.tm_hour, local.tm_min, seconds, hundredths);
}

SystemTimer::SystemTimer(Machine& machine, std::condition_variable& changed,
                         TonePeriodListener* listener)
    : machine_(machine), changed_(changed), listener_(listener) {}

SystemTimer::~SystemTimer() {
  Stop();
}

void SystemTimer::Start() {
  {
    auto lock = machine_.Lock();
    stopping_ = false;
    toneMode_ = false;
    origin_ = std::chrono::steady_clock::now();
    counted_ = 0;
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

void SystemTimer::NoteToneClock() {
  if (machine_.sound.clockRunning && !toneMode_) wake_.notify_all();
}

void SystemTimer::Run() {
  auto lock = machine_.Lock();
  while (!stopping_) {
    if (toneMode_) {
      ToneStep(lock);
    } else {
      IdleStep(lock);
    }
  }
  if (toneMode_) EndToneRun(std::chrono::steady_clock::now());
}

void SystemTimer::BeginToneRun(SteadyTime now) {
  toneMode_ = true;
  clockStarts_ = machine_.sound.clockStarts;
  origin_ = now;
  counted_ = 0;
  if (listener_ != nullptr) listener_->ToneClockStarted(now);
}

void SystemTimer::EndToneRun(SteadyTime when) {
  toneMode_ = false;
  // Back to the normal count: the next tick comes one full tick from here.
  origin_ = when;
  counted_ = 0;
  if (listener_ != nullptr) listener_->ToneClockStopped(when);
}

void SystemTimer::IdleStep(std::unique_lock<std::mutex>& lock) {
  if (machine_.sound.clockRunning) {
    BeginToneRun(std::chrono::steady_clock::now());
    return;
  }
  const SteadyTime deadline = AfterTimerPeriods(origin_, (counted_ + 1) * kSystemTick);
  wake_.wait_until(lock, deadline);
  if (stopping_ || machine_.sound.clockRunning) return;
  if (std::chrono::steady_clock::now() < deadline) return;
  ++counted_;
  SystemTick(machine_);
  changed_.notify_all();
}

void SystemTimer::ToneStep(std::unique_lock<std::mutex>& lock) {
  // Period n begins n tone periods after the tone clock started; period 0 at once.
  const SteadyTime deadline = AfterTimerPeriods(origin_, counted_ * kTonePeriod);
  if (std::chrono::steady_clock::now() < deadline) {
    wake_.wait_until(lock, deadline);
    return;  // look at stopping_ and the deadline again
  }
  SoundState& sound = machine_.sound;
  if (!sound.clockRunning || sound.clockStarts != clockStarts_) {
    // The program stopped the tones between two periods (and may have started
    // new ones): the speaker went quiet at once.
    EndToneRun(deadline);
    return;
  }
  ToneClock::Step(machine_);
  ++counted_;
  if (sound.clockRunning) {
    if (listener_ != nullptr) listener_->TonePeriod(sound.speakerOn, sound.divisor);
  } else {
    EndToneRun(deadline);
  }
  changed_.notify_all();
}

}  // namespace tintdeck
