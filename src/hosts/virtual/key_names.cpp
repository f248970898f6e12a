// The PC keys behind the names of a key script: the character code and the
// scan code a US keyboard's BIOS stores for each.

#include "hosts/virtual/key_names.hpp"

#include <array>
#include <cstdint>

namespace tintdeck {

namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

// Cursor-block keys and function keys have no character: code 0 and the scan code.
constexpr std::array<NamedKey, 27> kNamedKeys{{
    {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}}, {"Tab", {9, 0x0F}}, {"Backspace", {8, 0x0E}},
    {"Space", {32, 0x39}}, {"Up", {0, 72}},     {"Down", {0, 80}},  {"Left", {0, 75}},
    {"Right", {0, 77}},    {"Home", {0, 71}},   {"End", {0, 79}},   {"PgUp", {0, 73}},
    {"PgDn", {0, 81}},     {"Ins", {0, 82}},    {"Del", {0, 83}},   {"F1", {0, 59}},
    {"F2", {0, 60}},       {"F3", {0, 61}},     {"F4", {0, 62}},    {"F5", {0, 63}},
    {"F6", {0, 64}},       {"F7", {0, 65}},     {"F8", {0, 66}},    {"F9", {0, 67}},
    {"F10", {0, 68}},      {"F11", {0, 133}},   {"F12", {0, 134}},
}};

// Scan codes of the US layout by key position, for the printable characters.
// Each row lists the unshifted and the shifted character of the same key.
struct KeyRow {
  std::string_view plain;
  std::string_view shifted;
  uint8_t firstScanCode;
};

constexpr std::array<KeyRow, 4> kKeyRows{{
    {"`", "~", 0x29},
    {"1234567890-=", "!@#$%^&*()_+", 0x02},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'", "ASDFGHJKL:\"", 0x1E},
}};
constexpr KeyRow kBottomRow{"zxcvbnm,./", "ZXCVBNM<>?", 0x2C};
constexpr KeyRow kBackslashKey{"\\", "|", 0x2B};

std::optional<uint8_t> ScanCodeOf(char character) {
  auto find = [character](const KeyRow& row) -> std::optional<uint8_t> {
    for (std::string_view keys : {row.plain, row.shifted}) {
      const std::size_t at = keys.find(character);
      if (at != std::string_view::npos) return static_cast<uint8_t>(row.firstScanCode + at);
    }
    return std::nullopt;
  };
  for (const KeyRow& row : kKeyRows) {
    if (const auto scanCode = find(row)) return scanCode;
  }
  if (const auto scanCode = find(kBottomRow)) return scanCode;
  return find(kBackslashKey);
}

}  // namespace

std::optional<PcKey> PcKeyNamed(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.key;
  }
  if (name.size() != 1) return std::nullopt;
  const char character = name.front();
  if (character == ' ') return PcKey{32, 0x39};
  const std::optional<uint8_t> scanCode = ScanCodeOf(character);
  if (!scanCode) return std::nullopt;  // not printable, or not on the keyboard
  return PcKey{static_cast<uint8_t>(character), *scanCode};
}

}  // namespace tintdeck
