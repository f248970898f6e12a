// What each palette file holds, made in memory or handed on as it is made,
// the same for every host: the programs write it to files, the page offers
// it as downloads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/loaded_color.hpp"
#include "palettes/png_writer.hpp"

namespace tintdeck {

enum class PaletteFormat { Gimp, Css, Json, Povray, Sheet };

// The whole file of a text format (not the sheet). `library` is the colour
// file's name as the run was given it (LibraryName).
std::string PaletteText(PaletteFormat format, const std::vector<LoadedColor>& colors,
                        std::string_view library);

// Page `page` (from 0) of the sheet as a PNG file, written to `out` as it is
// encoded; scale enlarges it.
void WriteSheetPage(const ByteSink& out, const std::vector<LoadedColor>& colors,
                    std::string_view library, int page, int scale);

}  // namespace tintdeck
