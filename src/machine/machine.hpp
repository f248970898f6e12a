// The PC as the program sees it: plain hardware state behind one lock, and the
// host that shows it and moves its time on.
#pragma once

#include <mutex>

#include "machine/clock_state.hpp"
#include "machine/host.hpp"
#include "machine/keyboard_state.hpp"
#include "machine/loaded_color.hpp"
#include "machine/sound_state.hpp"
#include "machine/trace_sink.hpp"
#include "machine/video_state.hpp"

namespace tintdeck {

struct Machine {
  explicit Machine(Host& h) : host(&h) {}

  // Guards every state below against the host's threads (audio callback,
  // event loop). Held briefly; never across a wait.
  std::mutex mutex;
  VideoState video;
  SoundState sound;
  KeyboardState keyboard;
  ClockState clock;
  SelectionState selection;

  Host* host;
  TraceSink* trace = &silentTrace;

  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex); }

 private:
  TraceSink silentTrace;
};

}  // namespace tintdeck
