// The words POV-Ray 3.7 keeps for its language, which no #declare may name.
#pragma once

#include <string_view>

namespace tintdeck {

bool IsPovrayReservedWord(std::string_view word);

}  // namespace tintdeck
