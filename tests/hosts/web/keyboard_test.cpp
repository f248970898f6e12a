#include "hosts/web/keyboard.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tintdeck {
namespace {

TEST(DomKeyCodes, NameTheirKeysPlaces) {
  const struct {
    const char* code;
    KeyUsage usage;
  } cases[] = {
      {"KeyA", KeyUsage::A},
      {"KeyZ", KeyUsage::Z},
      {"Digit1", KeyUsage::Digit1},
      {"Digit0", KeyUsage::Digit0},
      {"F1", KeyUsage::F1},
      {"F10", KeyUsage::F10},
      {"F12", KeyUsage::F12},
      {"Enter", KeyUsage::Enter},
      {"ArrowUp", KeyUsage::ArrowUp},
      {"Numpad0", KeyUsage::Keypad0},
      {"NumpadDecimal", KeyUsage::KeypadPeriod},
      {"IntlBackslash", KeyUsage::IntlBackslash},
      {"AltRight", KeyUsage::AltRight},
      {"F13", KeyUsage::None},
      {"Keya", KeyUsage::None},
      {"KeyAB", KeyUsage::None},
      {"Fn", KeyUsage::None},
      {"", KeyUsage::None},
  };
  for (const auto& c : cases) EXPECT_EQ(UsageFromDomCode(c.code), c.usage) << c.code;
}

// The page tells the program's keys from its own by this list: every code in
// it names a PC key, and every PC key the mapping names is in it.
TEST(DomKeyCodes, TheirListHoldsEveryPcKey) {
  std::vector<std::string> listed;
  std::string rest = PcKeyDomCodes();
  for (std::size_t blank; (blank = rest.find(' ')) != std::string::npos; rest.erase(0, blank + 1)) {
    listed.push_back(rest.substr(0, blank));
  }
  listed.push_back(rest);
  for (const std::string& code : listed) EXPECT_NE(UsageFromDomCode(code), KeyUsage::None) << code;
  EXPECT_EQ(listed.size(), 56u + 26 + 10 + 12);
  for (const char* code : {"Enter", "Escape", "ArrowLeft", "Home", "End", "KeyQ", "Digit0", "F12",
                           "ShiftLeft", "NumpadEnter"}) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), code), listed.end()) << code;
  }
}

struct Case {
  const char* what;
  DomKeyEvent event;
  KeyDown::Kind kind;
  std::vector<PcKey> keys;
};

TEST(DomKeyboard, KeyEventsGiveThePcKeys) {
  const Case cases[] = {
      {"Esc", {"Escape", "Escape", 0}, KeyDown::Key, {{27, 0x01}}},
      {"grey Down", {"ArrowDown", "ArrowDown", 0}, KeyDown::Key, {{0xE0, 80}}},
      {"keypad Up", {"Numpad8", "ArrowUp", 0}, KeyDown::Key, {{0, 72}}},
      {"keypad 8", {"Numpad8", "8", kDomNumLock}, KeyDown::Key, {{'8', 0x48}}},
      {"F5", {"F5", "F5", 0}, KeyDown::Key, {{0, 0x3F}}},
      {"French a on the Q key", {"KeyQ", "a", 0}, KeyDown::AwaitText, {{'a', 0x10}}},
      {"shifted", {"Digit1", "!", kDomShift}, KeyDown::AwaitText, {{'!', 0x02}}},
      {"a letter of the upper half",
       {"Semicolon", "\xC3\xB6", 0},
       KeyDown::AwaitText,
       {{0x94, 0x27}}},
      {"German Ctrl+Y", {"KeyZ", "y", kDomCtrl}, KeyDown::Key, {{25, 0x2C}}},
      {"a dead key", {"BracketLeft", "Dead", 0}, KeyDown::AwaitText, {}},
      {"a character outside the PC set",
       {"KeyE", "\xE2\x82\xAC", kDomAltGraph},
       KeyDown::AwaitText,
       {}},
      {"Shift alone", {"ShiftLeft", "Shift", kDomShift}, KeyDown::KeyDownOnly, {}},
      {"a key the PC lacks", {"AudioVolumeUp", "AudioVolumeUp", 0}, KeyDown::KeyDownOnly, {}},
      {"Alt+Enter", {"Enter", "Enter", kDomAlt}, KeyDown::ToggleFullScreen, {}},
  };
  for (const Case& c : cases) {
    DomKeyboard keyboard;
    const DomKeyResult result = keyboard.OnKeyDown(c.event);
    EXPECT_EQ(result.kind, c.kind) << c.what;
    EXPECT_EQ(result.keys, c.keys) << c.what;
  }
}

}  // namespace
}  // namespace tintdeck
