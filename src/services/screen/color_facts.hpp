// The read-only facts the program tells of its colours: each one loaded goes
// to the trace, and the one under the browser's cursor is the machine's
// selection. Neither changes what the program shows, hears or reads.
#pragma once

#include <optional>

#include "machine/loaded_color.hpp"

namespace tintdeck {

struct Machine;

void NoteColorLoaded(Machine& machine, const LoadedColor& color);

// The host hears of it only when the selection is not the one it had.
void SelectColor(Machine& machine, std::optional<LoadedColor> color);

}  // namespace tintdeck
