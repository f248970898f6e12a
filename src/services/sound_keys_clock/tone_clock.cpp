// The timer interrupt while the speaker plays. It, not the program, measures
// every tone, so a tone queued in time follows the one before it without a gap.

#include "services/sound_keys_clock/tone_clock.hpp"

#include "machine/machine.hpp"
#include "machine/timer.hpp"
#include "services/sound_keys_clock/tick_clock.hpp"

namespace tintdeck {

namespace {

// The sounding tone is over: the next entry starts in this very period, or the
// speaker falls idle when nothing is queued.
void TakeNextTone(Machine& machine) {
  SoundState& sound = machine.sound;
  if (sound.queueCount == 0) {
    sound.speakerOn = false;
    sound.clockRunning = false;
    machine.trace->SpeakerSilent();
    return;
  }
  const ToneEntry entry = sound.queue[sound.queueHead];
  sound.queueHead = (sound.queueHead + 1) % SoundState::kQueueCapacity;
  --sound.queueCount;
  --sound.tonesWaiting;
  sound.periodsLeft = entry.periods;
  // The speaker stays on; only the pitch changes.
  sound.divisor = entry.divisor;
  machine.trace->ToneSounding(entry.divisor, entry.periods);
}

}  // namespace

void ToneClock::Step(Machine& machine) {
  SoundState& sound = machine.sound;
  if (!sound.clockRunning) return;
  ++sound.periodsSinceStart;
  if (sound.periodsLeft > 0) --sound.periodsLeft;
  if (sound.periodsLeft == 0) TakeNextTone(machine);
  // The system timer is running 32 times faster than its normal tick; every
  // 32nd period goes on to the time of day and the sleep countdown.
  if (sound.periodsSinceStart % kTonePeriodsPerTick == 0) SystemTick(machine);
}

}  // namespace tintdeck
