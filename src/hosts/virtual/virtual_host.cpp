// Virtual time: nothing happens between two calls of the program into the
// host, so every wait jumps straight to the next thing that happens and the
// whole run is the same every time.

#include "hosts/virtual/virtual_host.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "services/sound_keys_clock/tick_clock.hpp"
#include "services/sound_keys_clock/tone_clock.hpp"

namespace tintdeck {

namespace {

// Long enough for any run of the program with a person at the keys, short
// enough that a test waiting for something that never comes fails quickly.
constexpr TimerPeriods kDefaultTimeLimit = 3600 * kTimerHz;

}  // namespace

// One call of the program into the host: on the way in the host notices what
// the program did since it last ran (took keys, started or cut off tones);
// on the way out it remembers what it leaves behind.
class VirtualHost::Visit {
 public:
  explicit Visit(VirtualHost& host) : host_(host) {
    if (host_.visitDepth_++ == 0) host_.CatchUp();
  }
  ~Visit() {
    if (--host_.visitDepth_ == 0) host_.NoteReturn();
  }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

 private:
  VirtualHost& host_;
};

VirtualHost::VirtualHost() : timeLimit_(kDefaultTimeLimit) {
  SetTimeOfDay(12, 0, 0, 0);
}

VirtualHost::~VirtualHost() = default;

TimerPeriods VirtualHost::PeriodsFromSeconds(double seconds) {
  return static_cast<TimerPeriods>(std::llround(seconds * static_cast<double>(kTimerHz)));
}

void VirtualHost::SetTimeOfDay(int hours, int minutes, int seconds, int hundredths) {
  auto lock = machine.Lock();
  machine.clock.ticksSinceMidnight = TicksAtTimeOfDay(hours, minutes, seconds, hundredths);
}

void VirtualHost::Advance(TimerPeriods periods) {
  Visit visit(*this);
  pollPace_.OtherWait();
  AdvanceTo(now_ + periods);
}

// --- Keys -------------------------------------------------------------------

void VirtualHost::TypeNow(std::optional<PcKey> key) {
  if (visitDepth_ == 0) CatchUp();
  auto lock = machine.Lock();
  PressKey(machine.keyboard, key ? &*key : nullptr);
  typeAheadAtReturn_ = machine.keyboard.typeAhead.size();
}

void VirtualHost::TypeWhenPolled(std::optional<PcKey> key) {
  AddToScript({key, ScriptedKey::When::Polled, 0});
}

void VirtualHost::TypeAt(TimerPeriods at, std::optional<PcKey> key) {
  AddToScript({key, ScriptedKey::When::At, at});
}

void VirtualHost::TypeAfter(TimerPeriods delay, std::optional<PcKey> key) {
  AddToScript({key, ScriptedKey::When::After, delay});
}

void VirtualHost::AddToScript(const ScriptedKey& entry) {
  script_.push_back(entry);
}

std::optional<TimerPeriods> VirtualHost::TimedKeyDue() const {
  if (script_.empty()) return std::nullopt;
  const ScriptedKey& head = script_.front();
  switch (head.when) {
    case ScriptedKey::When::Polled:
      return std::nullopt;
    case ScriptedKey::When::At:
      return head.time;
    case ScriptedKey::When::After:
      return lastScriptedKeyAt_ + head.time;
  }
  return std::nullopt;
}

void VirtualHost::TypeScriptHead() {
  const ScriptedKey entry = script_.front();
  if (beforeScriptedKey) beforeScriptedKey(entry);
  script_.pop_front();
  ++scriptedKeysTyped_;
  lastScriptedKeyAt_ = now_;
  auto lock = machine.Lock();
  PressKey(machine.keyboard, entry.key ? &*entry.key : nullptr);
}

bool VirtualHost::TypePolledKey() {
  if (script_.empty() || script_.front().when != ScriptedKey::When::Polled) return false;
  TypeScriptHead();
  return true;
}

std::optional<TimerPeriods> VirtualHost::IdleDeadline() const {
  if (!idleEnd_ || !script_.empty()) return std::nullopt;
  // A key-down alone (Shift) finds nothing in the buffer but is activity all the same.
  return std::max(lastKeyFoundAt_, lastScriptedKeyAt_) + *idleEnd_;
}

// --- Standard input and ending -----------------------------------------------

void VirtualHost::SetStandardInput(std::string bytes) {
  standardInput_ = std::move(bytes);
  standardInputRead_ = 0;
}

std::optional<uint8_t> VirtualHost::ReadStandardInputByte() {
  Visit visit(*this);
  ThrowIfEndRequested();
  if (!standardInput_ || standardInputRead_ >= standardInput_->size()) return std::nullopt;
  return static_cast<uint8_t>((*standardInput_)[standardInputRead_++]);
}

void VirtualHost::CheckEndRequest() {
  Visit visit(*this);
  ThrowIfEndRequested();
}

void VirtualHost::NoteWaitingForData(std::chrono::milliseconds waited) {
  Visit visit(*this);
  ThrowIfEndRequested();
  if (waited >= dataWaitLimit_) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(waited.count()) / 1000);
    throw DataNeverCame(std::string("waited ") + seconds +
                        " s for the colour file's data and none came: nothing writes to it");
  }
}

void VirtualHost::ThrowIfEndRequested() const {
  if (endRequested_ || (endAt_ && now_ >= *endAt_)) throw EndRequested{};
}

void VirtualHost::ExceedTimeLimit(TimerPeriods wanted) const {
  auto seconds = [](TimerPeriods t) { return std::to_string(static_cast<double>(t) / kTimerHz); };
  const std::string message = "virtual host: waiting at " + seconds(now_) + " s until " +
                              seconds(wanted) + " s would pass the limit of " +
                              seconds(timeLimit_) + " s: a wait for something that never comes";
  std::fprintf(stderr, "%s\n", message.c_str());
  throw VirtualTimeExceeded(message);
}

void VirtualHost::ScreenChanged() {
  if (onScreenChanged) onScreenChanged();
}

// --- Waiting ----------------------------------------------------------------

void VirtualHost::WaitUntil(const std::function<bool()>& ready) {
  WaitFor(ready, Wait::Plain);
}

void VirtualHost::WaitForKeyPress(const std::function<bool()>& ready) {
  WaitFor(ready, Wait::ForKey);
}

void VirtualHost::NoteSleepStarted() {
  Visit visit(*this);
  TypePolledKey();
}

void VirtualHost::NoteEmptyPoll() {
  Visit visit(*this);
  ThrowIfEndRequested();
  TypePolledKey();
  // Time stands still while the program runs, so the poll starts where the
  // last one ended and lasts exactly its millisecond.
  AdvanceTo(pollPace_.PollOver(now_));
  ThrowIfEndRequested();
  const std::optional<TimerPeriods> deadline = IdleDeadline();
  if (deadline && now_ >= *deadline) throw KeysExhausted{};
}

void VirtualHost::WaitFor(const std::function<bool()>& ready, Wait kind) {
  Visit visit(*this);
  pollPace_.OtherWait();
  auto isReady = [&] {
    auto lock = machine.Lock();
    return ready();
  };
  auto bufferEmpty = [&] {
    auto lock = machine.Lock();
    return machine.keyboard.typeAhead.empty();
  };
  for (;;) {
    ThrowIfEndRequested();
    // Waiting for a key is polling an empty keyboard all along: the next
    // scripted key is typed (and after a key-down alone, the one after it).
    if (kind == Wait::ForKey) {
      while (bufferEmpty() && TypePolledKey()) {
      }
    }
    if (isReady()) return;
    TimerPeriods next = NextEvent();
    if (kind == Wait::ForKey) {
      if (const std::optional<TimerPeriods> deadline = IdleDeadline()) {
        if (now_ >= *deadline) throw KeysExhausted{};
        next = std::min(next, *deadline);
      }
    }
    AdvanceTo(next);
  }
}

// --- Virtual time -------------------------------------------------------------

TimerPeriods VirtualHost::NextEvent() const {
  TimerPeriods next = schedule_.NextAt();
  if (const std::optional<TimerPeriods> due = TimedKeyDue())
    next = std::min(next, std::max(*due, now_));
  if (endAt_) next = std::min(next, std::max(*endAt_, now_));
  return next;
}

void VirtualHost::AdvanceTo(TimerPeriods target) {
  if (target > timeLimit_) ExceedTimeLimit(target);
  for (;;) {
    const TimerPeriods next = NextEvent();
    if (next > target) break;
    now_ = next;
    // One event at a time, the clock first; then look again, since each
    // event can change what comes next.
    if (schedule_.NextAt() == now_) {
      if (schedule_.ToneClockRunning()) {
        StepToneClock();
      } else {
        IdleTick();
      }
    } else if (const std::optional<TimerPeriods> due = TimedKeyDue(); due && *due <= now_) {
      TypeScriptHead();
    } else {
      // Only the end request is due: time stops there and the caller raises it.
      endRequested_ = true;
      endAt_.reset();
      return;
    }
  }
  now_ = std::max(now_, target);
}

void VirtualHost::IdleTick() {
  {
    auto lock = machine.Lock();
    SystemTick(machine);
  }
  schedule_.Served(true);
  if (afterSystemTick) afterSystemTick(now_);
}

void VirtualHost::StepToneClock() {
  bool tickPassed = false;
  bool tookTone = false;
  bool running = false;
  uint16_t divisor = 0;
  uint16_t periods = 0;
  {
    auto lock = machine.Lock();
    const uint64_t ticksBefore = machine.clock.ticks;
    const int queuedBefore = machine.sound.queueCount;
    ToneClock::Step(machine);
    tickPassed = machine.clock.ticks != ticksBefore;
    tookTone = machine.sound.queueCount < queuedBefore;
    running = machine.sound.clockRunning;
    divisor = machine.sound.divisor;
    periods = machine.sound.periodsLeft;
  }
  schedule_.Served(tickPassed);
  if (tookTone || !running) CloseTone(now_);
  if (tookTone) OpenTone(now_, divisor, periods);
  if (!running) schedule_.ToneClockStopped(now_);
  if (afterTonePeriod) afterTonePeriod(now_);
  if (tickPassed && afterSystemTick) afterSystemTick(now_);
}

// What the program did to the speaker and the keys since the host last ran
// happened at this very virtual time, since time stood still meanwhile.
void VirtualHost::CatchUp() {
  bool running = false;
  uint32_t starts = 0;
  std::size_t buffered = 0;
  {
    auto lock = machine.Lock();
    running = machine.sound.clockRunning;
    starts = machine.sound.clockStarts;
    buffered = machine.keyboard.typeAhead.size();
  }
  if (buffered < typeAheadAtReturn_) lastKeyFoundAt_ = now_;
  typeAheadAtReturn_ = buffered;
  const bool restarted = starts != clockStartsSeen_;
  const bool wasRunning = schedule_.ToneClockRunning();
  if (restarted || (wasRunning && !running)) CloseTone(now_);  // cut off by StopTones
  clockStartsSeen_ = starts;
  if (wasRunning && (!running || restarted)) schedule_.ToneClockStopped(now_);
  if (running && restarted) schedule_.ToneClockStarted(now_);
}

void VirtualHost::NoteReturn() {
  auto lock = machine.Lock();
  typeAheadAtReturn_ = machine.keyboard.typeAhead.size();
}

// --- Sound ----------------------------------------------------------------

const std::vector<SoundedTone>& VirtualHost::Tones() {
  if (visitDepth_ == 0) CatchUp();
  return tones_;
}

void VirtualHost::OpenTone(TimerPeriods at, uint16_t divisor, uint16_t periods) {
  tones_.push_back(
      {at, divisor, periods, at + static_cast<TimerPeriods>(periods) * kTonePeriod, true});
}

void VirtualHost::CloseTone(TimerPeriods at) {
  if (tones_.empty() || !tones_.back().sounding) return;
  SoundedTone& tone = tones_.back();
  tone.end = at;
  tone.sounding = false;
  if (onToneEnded) onToneEnded(tone);
}

}  // namespace tintdeck
