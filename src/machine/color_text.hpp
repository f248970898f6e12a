// A loaded colour as text, decided once for every host and every file the
// recorder writes: the shortest decimals, the 8-bit values, the hex form and
// the line of today's POV-Ray syntax that declares it.
#pragma once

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

// The name as an identifier of POV-Ray's language: each byte other than a
// letter, a digit or '_' becomes '_', and one that would begin with a digit,
// or be empty, gets a '_' in front.
std::string PovrayName(std::string_view name);

// `#declare Name = rgbft <r, g, b, f, t>;` with the exact values (alpha is the
// filter), which today's syntax reads back to the same single-precision values.
std::string DeclarationLine(const LoadedColor& color);

}  // namespace tintdeck
