// The colours a run loaded as the palette files other programs read: a GIMP
// palette, CSS custom properties, JSON and a library in today's POV-Ray
// syntax. Each is the whole file's text, colours in the order they were
// loaded, names as UTF-8 whatever their bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "machine/loaded_color.hpp"

namespace tintdeck {

// `library` is the colour file's name as the run was given it, for the
// palette's name and the files' headings.
std::string GimpPalette(const std::vector<LoadedColor>& colors, std::string_view library);
std::string CssProperties(const std::vector<LoadedColor>& colors, std::string_view library);
std::string JsonPalette(const std::vector<LoadedColor>& colors);
std::string PovrayLibrary(const std::vector<LoadedColor>& colors, std::string_view library);

// The name as a CSS custom property's, without its "--": lower case, words
// joined by '-', a capital after a small letter beginning a word
// ("GhostWhite" and "Ghost_White" both "ghost-white"); characters beyond
// ASCII kept as they are, which CSS takes in a name.
std::string CssName(std::string_view name);

// "#rrggbb", or "#rrggbbaa" for a colour that lets light through: its
// opacity is 1 - max(filter, transmit), clamped to 0..1, times 255, rounded
// half up.
std::string CssColor(const LoadedColor& color);

// The opacity as CssColor writes it, 0 to 255.
int EightBitOpacity(const LoadedColor& color);

// Each valid colour's identifier in the library, never two alike: a name
// that is an identifier already keeps it, the others get PovrayName's, with
// "_2", "_3", ... after it when that is taken. An invalid colour, written
// as a comment, gets PovrayName's.
std::vector<std::string> LibraryIdentifiers(const std::vector<LoadedColor>& colors);

}  // namespace tintdeck
