// The page's palette files: what the page's script calls for them is in
// palette_calls.cpp, by its C names.
#pragma once

#include <string_view>

namespace tintdeck {

// The command tail of the run about to begin, whose colour file names the
// palettes (LibraryName), as it does for the programs' --palette.
void NotePaletteLibrary(std::string_view typedTail);

}  // namespace tintdeck
