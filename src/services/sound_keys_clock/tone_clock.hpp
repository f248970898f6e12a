// What the timer interrupt does while the speaker plays: one Step() per tone
// period (2048 timer input periods). Hosts call it; they never decide a tone's
// length. The caller holds the machine lock.
#pragma once

namespace tintdeck {

struct Machine;

namespace ToneClock {
void Step(Machine& machine);
}  // namespace ToneClock

}  // namespace tintdeck
