// The colours a run loaded as the palette files other programs read: a GIMP
// palette, CSS custom properties, JSON and a library in today's POV-Ray
// syntax. Each is the whole file's text, colours in the order they were loaded.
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
// ("GhostWhite" and "Ghost_White" both "ghost-white").
std::string CssName(std::string_view name);

// Program bytes as UTF-8 text, each byte b standing for U+00bb (as in the
// trace); control characters become blanks, so a name stays on its line.
std::string TextOfBytes(std::string_view bytes);

}  // namespace tintdeck
