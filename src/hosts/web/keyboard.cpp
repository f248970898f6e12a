// KeyboardEvent.code names by USB HID usage, as the browsers' key code tables
// define them for a PC keyboard.

#include "hosts/web/keyboard.hpp"

#include <array>
#include <string>

namespace tintdeck {

namespace {

struct NamedPlace {
  std::string_view code;
  KeyUsage usage;
};

constexpr std::array<NamedPlace, 56> kNamedPlaces{{
    {"Enter", KeyUsage::Enter},
    {"Escape", KeyUsage::Escape},
    {"Backspace", KeyUsage::Backspace},
    {"Tab", KeyUsage::Tab},
    {"Space", KeyUsage::Space},
    {"Minus", KeyUsage::Minus},
    {"Equal", KeyUsage::Equal},
    {"BracketLeft", KeyUsage::BracketLeft},
    {"BracketRight", KeyUsage::BracketRight},
    {"Backslash", KeyUsage::Backslash},
    {"Semicolon", KeyUsage::Semicolon},
    {"Quote", KeyUsage::Quote},
    {"Backquote", KeyUsage::Backquote},
    {"Comma", KeyUsage::Comma},
    {"Period", KeyUsage::Period},
    {"Slash", KeyUsage::Slash},
    {"CapsLock", KeyUsage::CapsLock},
    {"PrintScreen", KeyUsage::PrintScreen},
    {"ScrollLock", KeyUsage::ScrollLock},
    {"Pause", KeyUsage::Pause},
    {"Insert", KeyUsage::Insert},
    {"Home", KeyUsage::Home},
    {"PageUp", KeyUsage::PageUp},
    {"Delete", KeyUsage::Delete},
    {"End", KeyUsage::End},
    {"PageDown", KeyUsage::PageDown},
    {"ArrowRight", KeyUsage::ArrowRight},
    {"ArrowLeft", KeyUsage::ArrowLeft},
    {"ArrowDown", KeyUsage::ArrowDown},
    {"ArrowUp", KeyUsage::ArrowUp},
    {"NumLock", KeyUsage::NumLock},
    {"NumpadDivide", KeyUsage::KeypadDivide},
    {"NumpadMultiply", KeyUsage::KeypadMultiply},
    {"NumpadSubtract", KeyUsage::KeypadMinus},
    {"NumpadAdd", KeyUsage::KeypadPlus},
    {"NumpadEnter", KeyUsage::KeypadEnter},
    {"Numpad1", KeyUsage::Keypad1},
    {"Numpad2", KeyUsage::Keypad2},
    {"Numpad3", KeyUsage::Keypad3},
    {"Numpad4", KeyUsage::Keypad4},
    {"Numpad5", KeyUsage::Keypad5},
    {"Numpad6", KeyUsage::Keypad6},
    {"Numpad7", KeyUsage::Keypad7},
    {"Numpad8", KeyUsage::Keypad8},
    {"Numpad9", KeyUsage::Keypad9},
    {"Numpad0", KeyUsage::Keypad0},
    {"NumpadDecimal", KeyUsage::KeypadPeriod},
    {"IntlBackslash", KeyUsage::IntlBackslash},
    {"ControlLeft", KeyUsage::ControlLeft},
    {"ShiftLeft", KeyUsage::ShiftLeft},
    {"AltLeft", KeyUsage::AltLeft},
    {"MetaLeft", KeyUsage::MetaLeft},
    {"ControlRight", KeyUsage::ControlRight},
    {"ShiftRight", KeyUsage::ShiftRight},
    {"AltRight", KeyUsage::AltRight},
    {"MetaRight", KeyUsage::MetaRight},
}};

KeyUsage Shifted(KeyUsage first, int by) {
  return static_cast<KeyUsage>(static_cast<int>(first) + by);
}

// "KeyA".."KeyZ", "Digit0".."Digit9", "F1".."F12".
KeyUsage NumberedPlace(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return Shifted(KeyUsage::A, code[3] - 'A');
  }
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9') {
    // The usages run 1..9, then 0.
    return code[5] == '0' ? KeyUsage::Digit0 : Shifted(KeyUsage::Digit1, code[5] - '1');
  }
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int number = 0;
    for (const char c : code.substr(1)) {
      if (c < '0' || c > '9') return KeyUsage::None;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 12) return Shifted(KeyUsage::F1, number - 1);
  }
  return KeyUsage::None;
}

}  // namespace

KeyUsage UsageFromDomCode(std::string_view code) {
  for (const NamedPlace& place : kNamedPlaces) {
    if (place.code == code) return place.usage;
  }
  return NumberedPlace(code);
}

std::string PcKeyDomCodes() {
  std::string codes;
  const auto add = [&codes](std::string_view code) {
    if (!codes.empty()) codes += ' ';
    codes += code;
  };
  for (const NamedPlace& place : kNamedPlaces) add(place.code);
  for (char letter = 'A'; letter <= 'Z'; ++letter) add(std::string("Key") + letter);
  for (char digit = '0'; digit <= '9'; ++digit) add(std::string("Digit") + digit);
  for (int number = 1; number <= 12; ++number) add("F" + std::to_string(number));
  return codes;
}

DomKeyResult DomKeyboard::OnKeyDown(const DomKeyEvent& event) {
  KeyPress press;
  press.usage = UsageFromDomCode(event.code);
  // With Ctrl held the key still names the layout's letter.
  if (event.key.size() == 1) {
    const char c = event.key[0];
    if (c >= 'a' && c <= 'z') press.layoutLetter = c;
    if (c >= 'A' && c <= 'Z') press.layoutLetter = static_cast<char>(c - 'A' + 'a');
  }
  press.held = {.shift = (event.modifiers & kDomShift) != 0,
                .ctrl = (event.modifiers & kDomCtrl) != 0,
                .alt = (event.modifiers & kDomAlt) != 0,
                .altGr = (event.modifiers & kDomAltGraph) != 0,
                .numLock = (event.modifiers & kDomNumLock) != 0};
  const KeyDown down = pairing_.OnKeyDown(press);
  DomKeyResult result{down.kind, {}};
  if (down.kind == KeyDown::Key) result.keys.push_back(down.key);
  // A key's text is one character; longer names ("Dead", "Unidentified") give none.
  if (down.kind == KeyDown::AwaitText && DecodeUtf8(event.key).size() == 1) {
    result.keys = pairing_.OnText(event.key);
  }
  return result;
}

}  // namespace tintdeck
