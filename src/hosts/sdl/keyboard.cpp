// The BIOS keyboard translation, key by key: for each key the code stored
// alone, with Shift, with Ctrl and with Alt, as the enhanced keyboard's key
// reading returns them (scan code high, character low). Character keys of the
// main block take their character from SDL's text input instead, so the
// user's layout is respected; their Ctrl and Alt forms come from here.

#include "hosts/sdl/keyboard.hpp"

#include <array>

namespace tintdeck {

namespace {

constexpr uint16_t kNone = 0xFFFF;  // the BIOS stores nothing for this combination

constexpr uint16_t Code(uint8_t scan, uint8_t character) {
  return static_cast<uint16_t>(scan << 8 | character);
}

enum Group : uint8_t {
  Plain,   // the same whatever Num Lock says
  Text,    // a character key of the main block
  Keypad,  // Num Lock (or Shift) turns it into a digit
};

struct KeyRow {
  SDL_Scancode scancode;
  Group group;
  uint16_t normal, shift, ctrl, alt;
};

// The grey keys of the enhanced keyboard mark their character code E0h so a
// program can tell them from the keypad's; their Alt forms have codes of their own.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_ESCAPE, Plain, Code(0x01, 27), Code(0x01, 27), Code(0x01, 27), Code(0x01, 0)},
    {SDL_SCANCODE_1, Text, Code(0x02, '1'), Code(0x02, '!'), kNone, Code(0x78, 0)},
    {SDL_SCANCODE_2, Text, Code(0x03, '2'), Code(0x03, '@'), Code(0x03, 0), Code(0x79, 0)},
    {SDL_SCANCODE_3, Text, Code(0x04, '3'), Code(0x04, '#'), kNone, Code(0x7A, 0)},
    {SDL_SCANCODE_4, Text, Code(0x05, '4'), Code(0x05, '$'), kNone, Code(0x7B, 0)},
    {SDL_SCANCODE_5, Text, Code(0x06, '5'), Code(0x06, '%'), kNone, Code(0x7C, 0)},
    {SDL_SCANCODE_6, Text, Code(0x07, '6'), Code(0x07, '^'), Code(0x07, 0x1E), Code(0x7D, 0)},
    {SDL_SCANCODE_7, Text, Code(0x08, '7'), Code(0x08, '&'), kNone, Code(0x7E, 0)},
    {SDL_SCANCODE_8, Text, Code(0x09, '8'), Code(0x09, '*'), kNone, Code(0x7F, 0)},
    {SDL_SCANCODE_9, Text, Code(0x0A, '9'), Code(0x0A, '('), kNone, Code(0x80, 0)},
    {SDL_SCANCODE_0, Text, Code(0x0B, '0'), Code(0x0B, ')'), kNone, Code(0x81, 0)},
    {SDL_SCANCODE_MINUS, Text, Code(0x0C, '-'), Code(0x0C, '_'), Code(0x0C, 0x1F), Code(0x82, 0)},
    {SDL_SCANCODE_EQUALS, Text, Code(0x0D, '='), Code(0x0D, '+'), kNone, Code(0x83, 0)},
    {SDL_SCANCODE_BACKSPACE, Plain, Code(0x0E, 8), Code(0x0E, 8), Code(0x0E, 0x7F), Code(0x0E, 0)},
    {SDL_SCANCODE_TAB, Plain, Code(0x0F, 9), Code(0x0F, 0), Code(0x94, 0), Code(0xA5, 0)},
    {SDL_SCANCODE_LEFTBRACKET, Text, Code(0x1A, '['), Code(0x1A, '{'), Code(0x1A, 0x1B),
     Code(0x1A, 0)},
    {SDL_SCANCODE_RIGHTBRACKET, Text, Code(0x1B, ']'), Code(0x1B, '}'), Code(0x1B, 0x1D),
     Code(0x1B, 0)},
    {SDL_SCANCODE_RETURN, Plain, Code(0x1C, 13), Code(0x1C, 13), Code(0x1C, 10), Code(0x1C, 0)},
    {SDL_SCANCODE_SEMICOLON, Text, Code(0x27, ';'), Code(0x27, ':'), kNone, Code(0x27, 0)},
    {SDL_SCANCODE_APOSTROPHE, Text, Code(0x28, '\''), Code(0x28, '"'), kNone, Code(0x28, 0)},
    {SDL_SCANCODE_GRAVE, Text, Code(0x29, '`'), Code(0x29, '~'), kNone, Code(0x29, 0)},
    {SDL_SCANCODE_BACKSLASH, Text, Code(0x2B, '\\'), Code(0x2B, '|'), Code(0x2B, 0x1C),
     Code(0x2B, 0)},
    {SDL_SCANCODE_NONUSBACKSLASH, Text, Code(0x56, '\\'), Code(0x56, '|'), kNone, kNone},
    {SDL_SCANCODE_COMMA, Text, Code(0x33, ','), Code(0x33, '<'), kNone, Code(0x33, 0)},
    {SDL_SCANCODE_PERIOD, Text, Code(0x34, '.'), Code(0x34, '>'), kNone, Code(0x34, 0)},
    {SDL_SCANCODE_SLASH, Text, Code(0x35, '/'), Code(0x35, '?'), kNone, Code(0x35, 0)},
    {SDL_SCANCODE_SPACE, Plain, Code(0x39, ' '), Code(0x39, ' '), Code(0x39, ' '), Code(0x39, ' ')},
    {SDL_SCANCODE_F11, Plain, Code(0x85, 0), Code(0x87, 0), Code(0x89, 0), Code(0x8B, 0)},
    {SDL_SCANCODE_F12, Plain, Code(0x86, 0), Code(0x88, 0), Code(0x8A, 0), Code(0x8C, 0)},
    // The keypad, Num Lock off; with it on (or Shift held) the digits come instead.
    {SDL_SCANCODE_KP_7, Keypad, Code(0x47, 0), Code(0x47, '7'), Code(0x77, 0), kNone},
    {SDL_SCANCODE_KP_8, Keypad, Code(0x48, 0), Code(0x48, '8'), Code(0x8D, 0), kNone},
    {SDL_SCANCODE_KP_9, Keypad, Code(0x49, 0), Code(0x49, '9'), Code(0x84, 0), kNone},
    {SDL_SCANCODE_KP_4, Keypad, Code(0x4B, 0), Code(0x4B, '4'), Code(0x73, 0), kNone},
    {SDL_SCANCODE_KP_5, Keypad, Code(0x4C, 0xF0), Code(0x4C, '5'), Code(0x8F, 0), kNone},
    {SDL_SCANCODE_KP_6, Keypad, Code(0x4D, 0), Code(0x4D, '6'), Code(0x74, 0), kNone},
    {SDL_SCANCODE_KP_1, Keypad, Code(0x4F, 0), Code(0x4F, '1'), Code(0x75, 0), kNone},
    {SDL_SCANCODE_KP_2, Keypad, Code(0x50, 0), Code(0x50, '2'), Code(0x91, 0), kNone},
    {SDL_SCANCODE_KP_3, Keypad, Code(0x51, 0), Code(0x51, '3'), Code(0x76, 0), kNone},
    {SDL_SCANCODE_KP_0, Keypad, Code(0x52, 0), Code(0x52, '0'), Code(0x92, 0), kNone},
    {SDL_SCANCODE_KP_PERIOD, Keypad, Code(0x53, 0), Code(0x53, '.'), Code(0x93, 0), kNone},
    {SDL_SCANCODE_KP_MINUS, Plain, Code(0x4A, '-'), Code(0x4A, '-'), Code(0x8E, 0), Code(0x4A, 0)},
    {SDL_SCANCODE_KP_PLUS, Plain, Code(0x4E, '+'), Code(0x4E, '+'), Code(0x90, 0), Code(0x4E, 0)},
    {SDL_SCANCODE_KP_MULTIPLY, Plain, Code(0x37, '*'), Code(0x37, '*'), Code(0x96, 0),
     Code(0x37, 0)},
    {SDL_SCANCODE_KP_DIVIDE, Plain, Code(0xE0, '/'), Code(0xE0, '/'), Code(0x95, 0), Code(0xA4, 0)},
    {SDL_SCANCODE_KP_ENTER, Plain, Code(0xE0, 13), Code(0xE0, 13), Code(0xE0, 10), Code(0xA6, 0)},
    // The grey cursor block.
    {SDL_SCANCODE_HOME, Plain, Code(0x47, 0xE0), Code(0x47, 0xE0), Code(0x77, 0xE0), Code(0x97, 0)},
    {SDL_SCANCODE_UP, Plain, Code(0x48, 0xE0), Code(0x48, 0xE0), Code(0x8D, 0xE0), Code(0x98, 0)},
    {SDL_SCANCODE_PAGEUP, Plain, Code(0x49, 0xE0), Code(0x49, 0xE0), Code(0x84, 0xE0),
     Code(0x99, 0)},
    {SDL_SCANCODE_LEFT, Plain, Code(0x4B, 0xE0), Code(0x4B, 0xE0), Code(0x73, 0xE0), Code(0x9B, 0)},
    {SDL_SCANCODE_RIGHT, Plain, Code(0x4D, 0xE0), Code(0x4D, 0xE0), Code(0x74, 0xE0),
     Code(0x9D, 0)},
    {SDL_SCANCODE_END, Plain, Code(0x4F, 0xE0), Code(0x4F, 0xE0), Code(0x75, 0xE0), Code(0x9F, 0)},
    {SDL_SCANCODE_DOWN, Plain, Code(0x50, 0xE0), Code(0x50, 0xE0), Code(0x91, 0xE0), Code(0xA0, 0)},
    {SDL_SCANCODE_PAGEDOWN, Plain, Code(0x51, 0xE0), Code(0x51, 0xE0), Code(0x76, 0xE0),
     Code(0xA1, 0)},
    {SDL_SCANCODE_INSERT, Plain, Code(0x52, 0xE0), Code(0x52, 0xE0), Code(0x92, 0xE0),
     Code(0xA2, 0)},
    {SDL_SCANCODE_DELETE, Plain, Code(0x53, 0xE0), Code(0x53, 0xE0), Code(0x93, 0xE0),
     Code(0xA3, 0)},
    // Ctrl+PrtSc and Ctrl+Break are the only forms of these keys the buffer sees.
    {SDL_SCANCODE_PRINTSCREEN, Plain, kNone, kNone, Code(0x72, 0), kNone},
    {SDL_SCANCODE_PAUSE, Plain, kNone, kNone, Code(0x00, 0), kNone},
};

// Physical letter positions: the scan codes of A to Z.
constexpr std::array<uint8_t, 26> kLetterScans = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The upper half of the PC character set, by Unicode character.
constexpr std::array<char16_t, 128> kCp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

const KeyRow* FindRow(SDL_Scancode scancode) {
  for (const KeyRow& row : kKeys) {
    if (row.scancode == scancode) return &row;
  }
  return nullptr;
}

KeyDown Stored(uint16_t code) {
  if (code == kNone) return {KeyDown::KeyDownOnly, {}};
  return {KeyDown::Key, {static_cast<uint8_t>(code & 0xFF), static_cast<uint8_t>(code >> 8)}};
}

struct Held {
  bool shift, ctrl, alt, numLock;
};

Held HeldModifiers(uint16_t modifiers) {
  // AltGr is a character shift on the layouts that have it, not Alt.
  const bool altGr = (modifiers & KMOD_MODE) != 0;
  return {(modifiers & KMOD_SHIFT) != 0, (modifiers & KMOD_CTRL) != 0,
          (modifiers & KMOD_ALT) != 0 && !altGr, (modifiers & KMOD_NUM) != 0};
}

KeyDown Letter(const KeyStroke& stroke, const Held& held) {
  const uint8_t scan = kLetterScans[stroke.scancode - SDL_SCANCODE_A];
  if (held.alt) return {KeyDown::Key, {0, scan}};
  if (held.ctrl) {
    // Ctrl+A..Z give 1..26 for the letter the layout puts on the key.
    const SDL_Keycode sym = stroke.keycode;
    const int letter =
        (sym >= SDLK_a && sym <= SDLK_z) ? sym - SDLK_a : stroke.scancode - SDL_SCANCODE_A;
    return {KeyDown::Key, {static_cast<uint8_t>(letter + 1), scan}};
  }
  return {KeyDown::AwaitText, {0, scan}};
}

KeyDown FunctionKey(int index, const Held& held) {
  // F1..F10: scan codes 3Bh on, then blocks of ten for Shift, Ctrl and Alt.
  int base = 0x3B;
  if (held.alt) {
    base = 0x68;
  } else if (held.ctrl) {
    base = 0x5E;
  } else if (held.shift) {
    base = 0x54;
  }
  return {KeyDown::Key, {0, static_cast<uint8_t>(base + index)}};
}

bool IsModifierAlone(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return true;
    default:
      return false;
  }
}

}  // namespace

KeyDown TranslateKeyDown(const KeyStroke& stroke) {
  const Held held = HeldModifiers(stroke.modifiers);
  const SDL_Scancode scancode = stroke.scancode;
  if (held.alt && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
    return {KeyDown::ToggleFullScreen, {}};
  }
  if (IsModifierAlone(scancode)) return {KeyDown::KeyDownOnly, {}};
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Letter(stroke, held);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return FunctionKey(scancode - SDL_SCANCODE_F1, held);
  }
  const KeyRow* row = FindRow(scancode);
  if (row == nullptr) return {KeyDown::KeyDownOnly, {}};
  if (held.alt) return Stored(row->alt);
  if (held.ctrl) return Stored(row->ctrl);
  if (row->group == Keypad) return Stored(held.numLock != held.shift ? row->shift : row->normal);
  if (row->group == Text) {
    return {KeyDown::AwaitText, {0, static_cast<uint8_t>(row->normal >> 8)}};
  }
  return Stored(held.shift ? row->shift : row->normal);
}

std::optional<uint8_t> Cp437FromUnicode(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<uint8_t>(character);
  for (std::size_t i = 0; i < kCp437High.size(); ++i) {
    if (kCp437High[i] == character) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

KeyDown KeyboardTranslator::OnKeyDown(const KeyStroke& stroke) {
  KeyDown down = TranslateKeyDown(stroke);
  awaiting_ = down.kind == KeyDown::AwaitText;
  awaitedScan_ = awaiting_ ? down.key.scanCode : 0;
  return down;
}

namespace {

// The characters of a UTF-8 text; a broken sequence ends it.
std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> characters;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    int length = 1;
    char32_t value = lead;
    if (lead >= 0xF0) {
      length = 4;
      value = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      value = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      value = lead & 0x1F;
    } else if (lead >= 0x80) {
      break;
    }
    if (i + length > text.size()) break;
    for (int k = 1; k < length; ++k) {
      value = value << 6 | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    }
    characters.push_back(value);
    i += length;
  }
  return characters;
}

}  // namespace

std::vector<PcKey> KeyboardTranslator::OnTextInput(std::string_view utf8) {
  std::vector<PcKey> keys;
  // Only the text of a character key counts: the other keys were already
  // delivered from their key-down, and their text (a keypad digit) would be a second copy.
  if (!awaiting_) return keys;
  for (const char32_t character : DecodeUtf8(utf8)) {
    if (const auto code = Cp437FromUnicode(character)) {
      keys.push_back({*code, awaitedScan_});
      awaitedScan_ = 0;  // the further characters of a composed text came from no key
    }
  }
  awaiting_ = false;
  return keys;
}

}  // namespace tintdeck
