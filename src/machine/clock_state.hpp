// The BIOS time-of-day count and the sleep countdown that the tick drives.
#pragma once

#include <cstdint>

namespace tintdeck {

struct ClockState {
  uint32_t ticksSinceMidnight = 0;  // 0 .. kTicksPerDay - 1
  uint64_t ticks = 0;               // every tick since start, for waits on the next one
  uint32_t sleepCountdown = 0;
  bool sleeping = false;
};

}  // namespace tintdeck
