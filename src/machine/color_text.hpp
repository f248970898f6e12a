// A loaded colour as text, decided once for every host and every file the
// recorder writes: the shortest decimals, the 8-bit values, the hex form and
// the line of today's POV-Ray syntax that declares it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "machine/loaded_color.hpp"
#include "palettes/eight_bit.hpp"

namespace tintdeck {

// The shortest decimal that reads back as the same single-precision value
// ("1", "0.388235", "-0", "1e-07").
std::string ShortestDecimal(float value);

// The fewest significant digits of a positive float, 1 to 9, that read back
// as it, in printf's "%.*e" form ("3.88235e-01").
std::string ShortestScientific(float value);

// "#rrggbb" of the colour's 8-bit values (through its assumed_gamma), in lower case.
std::string HexColor(const LoadedColor& color);

// POV-Ray's identifiers are at most this long.
inline constexpr std::size_t kLongestPovrayName = 255;

// The name as an identifier of POV-Ray's language: each character (as
// NameCharacters reads the bytes) other than an ASCII letter, digit or '_'
// becomes '_'; one that would begin with a digit, or be empty, gets a '_' in
// front, and one of POV-Ray's reserved words a '_' behind; a longer one than
// POV-Ray takes is cut to its length.
std::string PovrayName(std::string_view name);

// `#declare Identifier = rgbft <r, g, b, f, t>;` with the exact values (alpha
// is the filter), which today's syntax reads back to the same single-precision
// values; PovrayName(color.name) unless another identifier is given.
std::string DeclarationLine(const LoadedColor& color, std::string_view identifier);

// The line Ctrl+C copies: the declaration under PovrayName, and the name as
// UTF-8 in a comment after it when the identifier is not the name itself.
std::string DeclarationLine(const LoadedColor& color);

}  // namespace tintdeck
