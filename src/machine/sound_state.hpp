// The speaker's side of the machine: the tone queue that the tone clock plays,
// shared between the program flow and whatever steps the tone clock.
#pragma once

#include <array>
#include <cstdint>

namespace tintdeck {

struct ToneEntry {
  uint16_t periods = 0;  // length in tone periods, 1..65535
  uint16_t divisor = 0;  // timer channel 2 count: the pitch is 1193182 / divisor Hz
};

struct SoundState {
  static constexpr int kQueueCapacity = 38;

  std::array<ToneEntry, kQueueCapacity> queue{};
  int queueHead = 0;  // index of the oldest entry
  int queueCount = 0;
  uint16_t tonesWaiting = 0;
  uint16_t periodsLeft = 0;
  bool clockRunning = false;
  // What the speaker cone is doing right now.
  bool speakerOn = false;
  uint16_t divisor = 0;
  // Tone periods since the tone clock started, for handing every 32nd on as a tick.
  uint32_t periodsSinceStart = 0;
  // Bumped every time the tone clock starts, so a host can tell a restart.
  uint32_t clockStarts = 0;
};

}  // namespace tintdeck
