#include "services/screen/color_facts.hpp"

#include <utility>

#include "machine/machine.hpp"

namespace tintdeck {

void NoteColorLoaded(Machine& machine, const LoadedColor& color) {
  machine.trace->ColorLoaded(color);
}

void SelectColor(Machine& machine, std::optional<LoadedColor> color) {
  {
    auto lock = machine.Lock();
    if (machine.selection.color == color) return;
    machine.selection.color = std::move(color);
    ++machine.selection.changes;
  }
  machine.host->SelectionChanged();
}

}  // namespace tintdeck
