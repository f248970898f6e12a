// --palette FILE: the colours a run loaded, written to FILE in the format its
// extension names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/loaded_color.hpp"
#include "palettes/palette_contents.hpp"

namespace tintdeck {

// By the extension, in either case: .gpl .css .json .pov .png; nothing for another.
std::optional<PaletteFormat> PaletteFormatOf(std::string_view path);

// The extensions, for a message: ".gpl, .css, .json, .pov or .png".
std::string PaletteExtensions();

// The file of page `page` (from 1) of the sheet asked for as `path`, a name
// that ends in ".png": "sheet.png" gives "sheet-1.png", "sheet-2.png", ...
std::string SheetPagePath(std::string_view path, int page);

// Writes the whole file beside its name, then renames it over the name, so a
// file that could not be written leaves nothing half-written there; a sheet
// is one PNG file for each page, and the later pages of an earlier sheet of
// the name are removed. Throws std::runtime_error naming the file. `scale`
// enlarges the sheet.
void WritePaletteFile(const std::string& path, const std::vector<LoadedColor>& colors,
                      std::string_view library, int scale);

}  // namespace tintdeck
