// Key names as scripts spell them, and the PC key each one stands for.
#pragma once

#include <optional>
#include <string_view>

#include "machine/keyboard_state.hpp"

namespace tintdeck {

// Enter Esc Up Down Left Right Home End PgUp PgDn Ins Del Tab Backspace Space
// F1..F12, or a single printable character (its own key, shifted as a US
// keyboard needs). The cursor keys are the keypad's, as an enhanced keyboard
// reports them through the standard read. Nothing for any other name.
std::optional<PcKey> PcKeyNamed(std::string_view name);

}  // namespace tintdeck
