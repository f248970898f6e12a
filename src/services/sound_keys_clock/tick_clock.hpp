// The time of day in system ticks, and sleeps that a key press cuts short.
#pragma once

#include <cstdint>

namespace tintdeck {

struct Machine;

// The timer's tick: the time of day moves on and a running sleep counts down.
// Hosts call it while the speaker is idle; the tone clock every 32nd period.
// The caller holds the machine lock.
void SystemTick(Machine& machine);

// The BIOS tick count for a time of day (hours, minutes, seconds, hundredths).
// The first count whose reading is at or after that time: readings move on by
// 5 or 6 hundredths a tick, so not every hundredth can be read.
uint32_t TicksAtTimeOfDay(int hours, int minutes, int seconds, int hundredths);

// A reading of the time of day as seconds since midnight: the hundredths
// counted in 64-bit precision, divided by 100 and rounded once to single.
float SecondsFromTimeOfDay(int hours, int minutes, int seconds, int hundredths);

class TickClock {
 public:
  explicit TickClock(Machine& machine) : machine_(machine) {}
  // Moves on once per system tick; falls back to about 0 at midnight.
  float SecondsSinceMidnight();
  // 18.2 ticks a second, cut short by any key going down after the call (the
  // key stays readable). Outside 1..131071 seconds only a key ends it.
  void SleepSeconds(int32_t seconds);
  // Waits until the next system tick; what a loop on the clock would spin for.
  void WaitForNextTick();

 private:
  Machine& machine_;
};

}  // namespace tintdeck
