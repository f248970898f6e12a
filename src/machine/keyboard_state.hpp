// The BIOS keyboard buffer and the keyboard interrupt's key-down events.
#pragma once

#include <cstdint>
#include <deque>

namespace tintdeck {

// A key as the BIOS stores it: the character code (0, or 0E0h for the grey
// keys of an enhanced keyboard, when the key has none) and the scan code.
struct PcKey {
  uint8_t charCode = 0;
  uint8_t scanCode = 0;
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

struct KeyboardState {
  // The BIOS buffer has 16 slots, one always free: a 16th key is dropped.
  static constexpr std::size_t kTypeAheadCapacity = 15;

  std::deque<PcKey> typeAhead;
  // Every key going down counts, Shift, Ctrl or Alt alone included: it ends a sleep.
  uint64_t keyDowns = 0;
  bool enhanced = true;
};

}  // namespace tintdeck

namespace tintdeck {

// The keyboard interrupt for one key press; the caller holds the machine lock.
// A key without a character (Shift alone) is only a key-down.
inline void PressKey(KeyboardState& keyboard, const PcKey* key) {
  ++keyboard.keyDowns;
  if (key != nullptr && keyboard.typeAhead.size() < KeyboardState::kTypeAheadCapacity) {
    keyboard.typeAhead.push_back(*key);
  }
}

}  // namespace tintdeck
