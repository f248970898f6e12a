// Key names of a script and the PC keys they type.

#include "hosts/virtual/key_names.hpp"

#include <gtest/gtest.h>

namespace tintdeck {
namespace {

TEST(PcKeyNamed, KnowsTheNamedKeysAndThePrintableCharacters) {
  const struct {
    const char* name;
    PcKey key;
  } cases[] = {
      {"Enter", {13, 0x1C}}, {"Esc", {27, 0x01}},      {"Up", {0, 72}},       {"Down", {0, 80}},
      {"Left", {0, 75}},     {"Right", {0, 77}},       {"Home", {0, 71}},     {"End", {0, 79}},
      {"PgUp", {0, 73}},     {"PgDn", {0, 81}},        {"Ins", {0, 82}},      {"Del", {0, 83}},
      {"Tab", {9, 0x0F}},    {"Backspace", {8, 0x0E}}, {"Space", {32, 0x39}}, {"F1", {0, 59}},
      {"F10", {0, 68}},      {"F11", {0, 133}},        {"F12", {0, 134}},     {"a", {'a', 0x1E}},
      {"A", {'A', 0x1E}},    {"1", {'1', 0x02}},       {"!", {'!', 0x02}},    {"0", {'0', 0x0B}},
      {"=", {'=', 0x0D}},    {"q", {'q', 0x10}},       {"}", {'}', 0x1B}},    {"'", {'\'', 0x28}},
      {"\"", {'"', 0x28}},   {"`", {'`', 0x29}},       {"~", {'~', 0x29}},    {"\\", {'\\', 0x2B}},
      {"|", {'|', 0x2B}},    {"z", {'z', 0x2C}},       {"M", {'M', 0x32}},    {"?", {'?', 0x35}},
      {" ", {32, 0x39}},
  };
  for (const auto& c : cases) {
    const std::optional<PcKey> key = PcKeyNamed(c.name);
    ASSERT_TRUE(key.has_value()) << c.name;
    EXPECT_EQ(*key, c.key) << c.name;
  }
}

TEST(PcKeyNamed, RefusesEverythingElse) {
  for (const char* name :
       {"", "enter", "ESC", "F0", "F13", "Shift", "+0.5", "ab", "\x01", "\x7f", "\xe9"}) {
    EXPECT_FALSE(PcKeyNamed(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace tintdeck
