// SDL's keys as the PC BIOS stores them in the type-ahead buffer: the
// character code and scan code of the enhanced keyboard's key reading.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/keyboard_state.hpp"

namespace tintdeck {

struct KeyStroke {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  SDL_Keycode keycode = SDLK_UNKNOWN;
  uint16_t modifiers = KMOD_NONE;
};

struct KeyDown {
  enum Kind {
    Key,               // this key goes into the type-ahead buffer
    KeyDownOnly,       // a key went down but the BIOS stores nothing (Shift alone, Ctrl+1)
    AwaitText,         // a character key: its character comes with the text input
    ToggleFullScreen,  // Alt+Enter, the window's own
  } kind = KeyDownOnly;
  PcKey key;  // for Key; for AwaitText the scan code the character will get
};

// One key going down, with the modifiers held.
KeyDown TranslateKeyDown(const KeyStroke& stroke);

// The place of a Unicode character in the PC character set, if it has one.
std::optional<uint8_t> Cp437FromUnicode(char32_t character);

// Pairs key-downs with the text input that follows them, so that a character
// key gives the character of the user's keyboard layout and its own scan code.
class KeyboardTranslator {
 public:
  KeyDown OnKeyDown(const KeyStroke& stroke);
  // The keys for a piece of text input; characters outside the PC character set are left out.
  std::vector<PcKey> OnTextInput(std::string_view utf8);

 private:
  bool awaiting_ = false;
  uint8_t awaitedScan_ = 0;
};

}  // namespace tintdeck
