// The browser's key events as the shared keyboard mapping names them: a
// KeyboardEvent's code is the key's place (its USB HID usage), its key the
// character the user's layout gives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_mapping.hpp"

namespace tintdeck {

// The place a KeyboardEvent.code names; KeyUsage::None for a key the PC lacks.
KeyUsage UsageFromDomCode(std::string_view code);

// Every KeyboardEvent.code that names a key of the PC keyboard, blank-separated:
// the keys the program may read, which the page tells from its own once.
std::string PcKeyDomCodes();

// The modifier state of a key event, as bits.
enum DomModifier : uint32_t {
  kDomShift = 1,
  kDomCtrl = 2,
  kDomAlt = 4,
  kDomAltGraph = 8,
  kDomNumLock = 16,
};

struct DomKeyEvent {
  std::string_view code;  // KeyboardEvent.code
  std::string_view key;   // KeyboardEvent.key, UTF-8
  uint32_t modifiers = 0;
};

// What one key going down does.
struct DomKeyResult {
  KeyDown::Kind kind = KeyDown::KeyDownOnly;
  std::vector<PcKey> keys;  // for the type-ahead buffer, in order
};

// Turns key-downs into PC keys. A character key takes its character from the
// event's key, which is the text the layout gives it.
class DomKeyboard {
 public:
  DomKeyResult OnKeyDown(const DomKeyEvent& event);

 private:
  KeyTextPairing pairing_;
};

}  // namespace tintdeck
