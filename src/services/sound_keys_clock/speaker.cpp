// Tones are queued and played by the tone clock; the caller is held back only
// so far that it never runs more than about two tones ahead of what is heard.

#include "services/sound_keys_clock/speaker.hpp"

#include <cmath>

#include "machine/machine.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {

namespace {

// Durations are counted in 1/22 tick units; a tone lasts one and a half units
// per tone period (1 tick = 22 units = 33 tone periods).
constexpr double kUnitsPerTick = 22.0;
constexpr long kMaxUnits = 65535;
constexpr long kMaxPeriods = 65535;

// Nearest whole number, ties to even, as the floating-point unit rounds.
long RoundHalfEven(double value) {
  return std::lrint(value);
}

// Timer channel 2's count for a pitch; the runtime divides 1193180, not the
// timer's exact 1193182 Hz.
uint16_t DivisorFor(int16_t frequency) {
  if (frequency == 0) return 18;  // an inaudible 66288 Hz tone
  if (frequency < 37) Fail(kIllegalFunctionCall);
  return static_cast<uint16_t>(1193180 / frequency);
}

}  // namespace

void Speaker::PlayTone(int16_t frequency, float duration) {
  if (!(duration >= 0.0f)) Fail(kIllegalFunctionCall);
  if (duration == 0.0f) {
    StopTones();
    return;
  }
  const double ticks = duration;  // exact: every float is a double
  if (ticks >= 65536.0 || RoundHalfEven(ticks) >= 65536) Fail(kIllegalFunctionCall);
  // 22 times a 24-bit significand fits a double's 53 bits: no loss before rounding.
  long units = RoundHalfEven(kUnitsPerTick * ticks);
  if (units > kMaxUnits) units = kMaxUnits;
  if (units == 0) return;  // below 1/44 tick: nothing at all, not even a frequency check

  Host& host = *machine_.host;
  SoundState& sound = machine_.sound;
  host.WaitUntil([&] { return sound.tonesWaiting <= 1 && sound.periodsLeft <= 1; });
  host.WaitUntil([&] { return sound.queueCount < SoundState::kQueueCapacity; });

  const uint16_t divisor = DivisorFor(frequency);
  long periods = units + units / 2;
  if (periods > kMaxPeriods) periods = kMaxPeriods;
  const ToneEntry entry{static_cast<uint16_t>(periods), divisor};

  // The entry and its count go in together, as with interrupts disabled.
  auto lock = machine_.Lock();
  sound.queue[(sound.queueHead + sound.queueCount) % SoundState::kQueueCapacity] = entry;
  ++sound.queueCount;
  ++sound.tonesWaiting;
  machine_.trace->ToneQueued(frequency, entry.divisor, entry.periods);
  if (!sound.clockRunning) {
    // The speaker goes on now; the first tone sounds from the next period.
    sound.clockRunning = true;
    sound.speakerOn = true;
    sound.periodsSinceStart = 0;
    ++sound.clockStarts;
  }
}

void Speaker::StopTones() {
  auto lock = machine_.Lock();
  SoundState& sound = machine_.sound;
  const bool wasPlaying = sound.clockRunning || sound.speakerOn;
  sound.speakerOn = false;
  sound.clockRunning = false;
  sound.queueHead = 0;
  sound.queueCount = 0;
  sound.tonesWaiting = 0;
  sound.periodsLeft = 0;
  if (wasPlaying) machine_.trace->SpeakerSilent();
}

}  // namespace tintdeck
