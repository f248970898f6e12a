// The PC's programmable interval timer: every time in the machine is counted in
// its input periods, so no host can make a tone or a tick drift.
#pragma once

#include <cstdint>

namespace tintdeck {

using TimerPeriods = int64_t;

inline constexpr TimerPeriods kTimerHz = 1193182;
// The system timer's normal count: one clock tick, 18.2 a second.
inline constexpr TimerPeriods kSystemTick = 65536;
// The count while the speaker plays: the tone clock, 32 of them to a tick.
inline constexpr TimerPeriods kTonePeriod = 2048;
inline constexpr int kTonePeriodsPerTick = static_cast<int>(kSystemTick / kTonePeriod);
// The BIOS time-of-day count rolls over to 0 at this many ticks (midnight).
inline constexpr uint32_t kTicksPerDay = 0x1800B0;

}  // namespace tintdeck
