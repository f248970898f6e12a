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
uint32_t TicksAtTimeOfDay(int hours, int minutes, int seconds, int hundredths);

class TickClock {
 public:
  explicit TickClock(Machine& machine) : machine_(machine) {}
  float SecondsSinceMidnight();
  void SleepSeconds(int32_t seconds);
  // Waits until the next system tick; what a loop on the clock would spin for.
  void WaitForNextTick();

 private:
  Machine& machine_;
};

}  // namespace tintdeck
