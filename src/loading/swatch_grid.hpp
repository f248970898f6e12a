// The swatch screen: the grid of 16 x 16 cells, one swatch per colour in its
// own palette slot, the title, and the records the browser reads back.
#pragma once

#include "loading/declaration_parser.hpp"
#include "machine/loaded_color.hpp"
#include "state/program_state.hpp"

namespace tintdeck {

struct Services;

void PrepareSwatchScreen(Services& services);
void DrawGridFrame(Services& services);
void WarnInvalidColor(Services& services);
void AddSwatch(Services& services, ProgramState& state, const ParseResult& result, int16_t slot,
               GridPosition cell);

// The facts of the colour a cell's record holds, for the trace and the selection.
LoadedColor FactsOf(const ColorRecord& record, GridPosition cell);

}  // namespace tintdeck
