// What each palette file holds, made in memory or handed on as it is made,
// the same for every host: the programs write it to files, the page offers
// it as downloads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/loaded_color.hpp"

namespace tintdeck {

enum class PaletteFormat { Gimp, Css, Json, Povray, Sheet };

// The colour file's name as a palette's name: the last part of the command
// tail, or COLORS.INC for an empty one (the file the program then opens).
std::string LibraryName(std::string_view typedTail);

// The whole file of a text format (not the sheet). `library` is the colour
// file's name as the run was given it (LibraryName).
std::string PaletteText(PaletteFormat format, const std::vector<LoadedColor>& colors,
                        std::string_view library);

// Page `page` (from 0) of the sheet as a PNG file, its bytes as a string's;
// scale enlarges it.
std::string SheetPage(const std::vector<LoadedColor>& colors, std::string_view library, int page,
                      int scale);

}  // namespace tintdeck
