#include "hosts/sdl/keyboard.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tintdeck {
namespace {

struct Case {
  const char* what;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  uint16_t modifiers;
  KeyDown::Kind kind;
  uint8_t charCode;
  uint8_t scanCode;
};

constexpr uint16_t kNum = KMOD_NUM;

// What the enhanced keyboard's key reading gives for each key.
const Case kCases[] = {
    {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, 0, KeyDown::Key, 13, 0x1C},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum, KeyDown::Key, 13, 0xE0},
    {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, KeyDown::Key, 27, 0x01},
    {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 0, KeyDown::Key, 8, 0x0E},
    {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, 0, KeyDown::Key, 9, 0x0F},
    {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, KeyDown::Key, 0, 15},
    {"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, 0, KeyDown::Key, 32, 0x39},
    {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, KeyDown::Key, 1, 0x1E},
    {"Ctrl+C", SDL_SCANCODE_C, SDLK_c, KMOD_RCTRL, KeyDown::Key, 3, 0x2E},
    {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, KMOD_LCTRL, KeyDown::Key, 26, 0x2C},
    {"Ctrl+Y on a German layout", SDL_SCANCODE_Z, SDLK_y, KMOD_LCTRL, KeyDown::Key, 25, 0x2C},
    {"Ctrl+2", SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL, KeyDown::Key, 0, 3},
    {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL, KeyDown::Key, 27, 0x1A},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, KeyDown::Key, 10, 0x1C},
    {"Ctrl+1 stores nothing", SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, KeyDown::KeyDownOnly, 0, 0},
    {"Alt+Q", SDL_SCANCODE_Q, SDLK_q, KMOD_LALT, KeyDown::Key, 0, 16},
    {"Alt+M", SDL_SCANCODE_M, SDLK_m, KMOD_LALT, KeyDown::Key, 0, 50},
    {"Alt+1", SDL_SCANCODE_1, SDLK_1, KMOD_LALT, KeyDown::Key, 0, 120},
    {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT, KeyDown::Key, 0, 131},
    {"F1", SDL_SCANCODE_F1, SDLK_F1, 0, KeyDown::Key, 0, 59},
    {"F10", SDL_SCANCODE_F10, SDLK_F10, 0, KeyDown::Key, 0, 68},
    {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT, KeyDown::Key, 0, 84},
    {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_LCTRL, KeyDown::Key, 0, 103},
    {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, KeyDown::Key, 0, 104},
    {"F11", SDL_SCANCODE_F11, SDLK_F11, 0, KeyDown::Key, 0, 133},
    {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT, KeyDown::Key, 0, 136},
    {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT, KeyDown::Key, 0, 140},
    {"grey Up", SDL_SCANCODE_UP, SDLK_UP, 0, KeyDown::Key, 0xE0, 72},
    {"grey Home", SDL_SCANCODE_HOME, SDLK_HOME, kNum, KeyDown::Key, 0xE0, 71},
    {"grey End with Shift", SDL_SCANCODE_END, SDLK_END, KMOD_LSHIFT, KeyDown::Key, 0xE0, 79},
    {"grey Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, KeyDown::Key, 0xE0, 115},
    {"grey Ctrl+Up", SDL_SCANCODE_UP, SDLK_UP, KMOD_LCTRL, KeyDown::Key, 0xE0, 0x8D},
    {"grey Ctrl+PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, KMOD_LCTRL, KeyDown::Key, 0xE0, 132},
    {"keypad Up", SDL_SCANCODE_KP_8, SDLK_KP_8, 0, KeyDown::Key, 0, 72},
    {"keypad Down", SDL_SCANCODE_KP_2, SDLK_KP_2, 0, KeyDown::Key, 0, 80},
    {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, KeyDown::Key, '8', 0x48},
    {"keypad Up with Num Lock and Shift", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum | KMOD_LSHIFT,
     KeyDown::Key, 0, 72},
    {"keypad Ctrl+End", SDL_SCANCODE_KP_1, SDLK_KP_1, 0 | KMOD_LCTRL, KeyDown::Key, 0, 117},
    {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, 0, KeyDown::Key, 0xF0, 0x4C},
    {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, kNum, KeyDown::Key, '/', 0xE0},
    {"Ctrl+PrtSc", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LCTRL, KeyDown::Key, 0, 114},
    {"Ctrl+Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, KeyDown::Key, 0, 0},
    {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, KeyDown::KeyDownOnly, 0, 0},
    {"Ctrl alone", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, KeyDown::KeyDownOnly, 0, 0},
    {"Alt alone", SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, KeyDown::KeyDownOnly, 0, 0},
    {"a key the PC lacks", SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 0, KeyDown::KeyDownOnly, 0, 0},
    {"a letter waits for its text", SDL_SCANCODE_Q, SDLK_q, 0, KeyDown::AwaitText, 0, 0x10},
    {"a shifted digit too", SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, KeyDown::AwaitText, 0, 0x02},
    {"AltGr is a character shift", SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_MODE,
     KeyDown::AwaitText, 0, 0x10},
    {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, KeyDown::ToggleFullScreen, 0, 0},
    {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_RALT, KeyDown::ToggleFullScreen,
     0, 0},
};

TEST(KeyboardTranslation, KeysGiveTheBiosCodes) {
  for (const Case& c : kCases) {
    const KeyDown down = TranslateKeyDown({c.scancode, c.keycode, c.modifiers});
    EXPECT_EQ(down.kind, c.kind) << c.what;
    if (c.kind == KeyDown::Key || c.kind == KeyDown::AwaitText) {
      EXPECT_EQ(down.key.charCode, c.charCode) << c.what;
      EXPECT_EQ(down.key.scanCode, c.scanCode) << c.what;
    }
  }
}

TEST(KeyboardTranslation, CharacterKeysTakeTheLayoutsTextWithTheirScanCode) {
  KeyboardTranslator keyboard;
  // A French keyboard's "a" sits where the US Q is.
  ASSERT_EQ(keyboard.OnKeyDown({SDL_SCANCODE_Q, SDLK_a, 0}).kind, KeyDown::AwaitText);
  EXPECT_EQ(keyboard.OnTextInput("a"), (std::vector<PcKey>{{'a', 0x10}}));
  // Latin letters land where the PC character set has them.
  keyboard.OnKeyDown({SDL_SCANCODE_2, SDLK_2, 0});
  EXPECT_EQ(keyboard.OnTextInput("\xC3\xA9"), (std::vector<PcKey>{{0x82, 0x03}}));
  // A character the PC set lacks gives no key.
  keyboard.OnKeyDown({SDL_SCANCODE_E, SDLK_e, KMOD_MODE});
  EXPECT_TRUE(keyboard.OnTextInput("\xE2\x82\xAC").empty());
  // Keys delivered from their key-down ignore the text that follows them.
  keyboard.OnKeyDown({SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM});
  EXPECT_TRUE(keyboard.OnTextInput("7").empty());
  keyboard.OnKeyDown({SDL_SCANCODE_SPACE, SDLK_SPACE, 0});
  EXPECT_TRUE(keyboard.OnTextInput(" ").empty());
  // Text that no key announced (an input method) is not taken either.
  EXPECT_TRUE(keyboard.OnTextInput("x").empty());
}

TEST(KeyboardTranslation, TheUpperCharacterSetMapsOneToOne) {
  EXPECT_EQ(Cp437FromUnicode(U'A'), 'A');
  EXPECT_EQ(Cp437FromUnicode(U'~'), '~');
  EXPECT_EQ(Cp437FromUnicode(U'\u00C7'), 0x80);  // the first of the upper half
  EXPECT_EQ(Cp437FromUnicode(U'\u00FC'), 0x81);
  EXPECT_EQ(Cp437FromUnicode(U'\u00F1'), 0xA4);
  EXPECT_EQ(Cp437FromUnicode(U'\u00DF'), 0xE1);
  EXPECT_EQ(Cp437FromUnicode(U'\u00A0'), 0xFF);
  EXPECT_FALSE(Cp437FromUnicode(U'\u20AC').has_value());
  EXPECT_FALSE(Cp437FromUnicode(U'\x7F').has_value());
  EXPECT_FALSE(Cp437FromUnicode(U'\r').has_value());
}

}  // namespace
}  // namespace tintdeck
