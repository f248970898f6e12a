// Text the user typed (an option, a file's name), shown in a message so that
// the message stays one line and shows every byte: a line end, a terminal's
// escape sequence or a byte that is no character could otherwise break the
// line or act on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace tintdeck {

// The text with a line feed, carriage return and tab as \n, \r and \t, every
// other control character (C0, DEL, and C1 as UTF-8) and every byte that is
// not part of a UTF-8 character as a backslash and three octal digits (\033
// for Esc). Printable characters, those beyond ASCII included, are kept.
std::string OnOneLine(std::string_view text);

// The same between single quotes.
std::string QuotedAsTyped(std::string_view text);

}  // namespace tintdeck
