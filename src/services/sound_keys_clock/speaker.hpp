// Square-wave tones, queued and played by the tone clock while the program goes on.
#pragma once

#include <cstdint>

namespace tintdeck {

struct Machine;

class Speaker {
 public:
  explicit Speaker(Machine& machine) : machine_(machine) {}
  // Duration in clock ticks. Fails with 5 for a negative or too long duration
  // and for a frequency of 1..36 or below 0.
  void PlayTone(int16_t frequency, float duration);
  void StopTones();

 private:
  Machine& machine_;
};

}  // namespace tintdeck
