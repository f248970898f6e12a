// A keyboard's keys as the PC BIOS stores them in the type-ahead buffer: the
// character code and scan code of the enhanced keyboard's key reading. Keys
// are named by their place on the keyboard as USB HID usages (page 7), which
// SDL's scancodes and the browser's KeyboardEvent.code both stand for, so every
// host maps its keys here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "machine/keyboard_state.hpp"

namespace tintdeck {

// The places of the keys the PC keyboard has, by their USB HID usage.
enum class KeyUsage : uint16_t {
  None = 0,
  A = 0x04,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit1 = 0x1E,  // 1..9 follow in order, then 0
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Digit0,
  Enter = 0x28,
  Escape,
  Backspace,
  Tab,
  Space,
  Minus,
  Equal,
  BracketLeft,
  BracketRight,
  Backslash,
  NonUsHash,
  Semicolon,
  Quote,
  Backquote,
  Comma,
  Period,
  Slash,
  CapsLock = 0x39,
  F1 = 0x3A,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  PrintScreen = 0x46,
  ScrollLock,
  Pause,
  Insert,
  Home,
  PageUp,
  Delete,
  End,
  PageDown,
  ArrowRight,
  ArrowLeft,
  ArrowDown,
  ArrowUp,
  NumLock = 0x53,
  KeypadDivide,
  KeypadMultiply,
  KeypadMinus,
  KeypadPlus,
  KeypadEnter,
  Keypad1,  // keypad 1..9 follow in order, then 0
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Keypad0,
  KeypadPeriod,
  IntlBackslash = 0x64,  // the key left of Z on ISO keyboards
  ControlLeft = 0xE0,
  ShiftLeft,
  AltLeft,
  MetaLeft,
  ControlRight,
  ShiftRight,
  AltRight,
  MetaRight,
};

struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;    // Alt itself; AltGr is a character shift, not Alt
  bool altGr = false;  // on the layouts that have it
  bool numLock = false;
};

// One key going down, with the modifiers held.
struct KeyPress {
  KeyUsage usage = KeyUsage::None;
  // The letter a..z that the user's layout puts on this key, for Ctrl+letter;
  // 0 when the layout gives it none.
  char layoutLetter = 0;
  HeldModifiers held;
};

struct KeyDown {
  enum Kind {
    Key,               // this key goes into the type-ahead buffer
    KeyDownOnly,       // a key went down but the BIOS stores nothing (Shift alone, Ctrl+1)
    AwaitText,         // a character key: its character comes with the layout's text
    ToggleFullScreen,  // Alt+Enter, the host's own
  } kind = KeyDownOnly;
  PcKey key;  // for Key; for AwaitText the scan code the character will get
};

KeyDown MapKeyDown(const KeyPress& press);

// The place of a Unicode character in the PC character set, if it has one.
std::optional<uint8_t> Cp437FromUnicode(char32_t character);

// The Unicode character a byte of the PC character set draws; the bytes
// below 0x80 are ASCII's, control characters among them.
char32_t UnicodeFromCp437(uint8_t byte);

// The characters of a UTF-8 text; a broken sequence ends it.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Pairs key-downs with the text the layout gives for them, so that a character
// key gives the character of the user's keyboard layout and its own scan code.
class KeyTextPairing {
 public:
  KeyDown OnKeyDown(const KeyPress& press);
  // The keys for a piece of text; characters outside the PC character set are left out.
  std::vector<PcKey> OnText(std::string_view utf8);

 private:
  bool awaiting_ = false;
  uint8_t awaitedScan_ = 0;
};

}  // namespace tintdeck
