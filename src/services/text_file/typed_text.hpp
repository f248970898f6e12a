// Text the user typed (an option, a file's name), shown in a message so that
// the message stays one line and shows every byte: a line end, a terminal's
// escape sequence or a byte that is no character could otherwise break the
// line or act on the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tintdeck {

// How many bytes the UTF-8 character at text's start takes, or 0 when its
// bytes are not one (a stray continuation byte, a cut, overlong or surrogate
// form).
std::size_t Utf8SequenceLength(std::string_view text);

// The text with a line feed, carriage return and tab as \n, \r and \t, every
// other control character (C0, DEL, and C1 as UTF-8) and every byte that is
// not part of a UTF-8 character as a backslash and three octal digits (\033
// for Esc). Printable characters, those beyond ASCII included, are kept.
std::string OnOneLine(std::string_view text);

// The same between single quotes.
std::string QuotedAsTyped(std::string_view text);

}  // namespace tintdeck
