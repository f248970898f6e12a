// A colour's name (or its file's) as text for other programs: the bytes as
// UTF-8 where they are valid UTF-8, as a file written today means them, else
// in the PC character set the screen draws them in (0x82 is U+00E9).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintdeck {

// The characters the bytes stand for: decoded as UTF-8 when the whole of
// them is valid UTF-8, else one for each byte of the PC character set.
// Control characters stay as they are.
std::vector<char32_t> NameCharacters(std::string_view bytes);

// NameCharacters as UTF-8 text; control characters become blanks, so a name
// stays on its line.
std::string NameText(std::string_view bytes);

// The character as UTF-8.
std::string Utf8Of(char32_t character);

// The PC character set's byte that draws the character (a console glyph),
// or nothing; control characters have none.
std::optional<uint8_t> PcByteOf(char32_t character);

}  // namespace tintdeck
