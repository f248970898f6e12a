// The page's command line, one line of text, split into the words a program
// is started with.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintdeck {

// program, then the words of line as a POSIX shell splits a line, without
// its expansions: at blanks (space, tab, line feed, carriage return), but not
// inside '...' or "...", whose quotes are dropped ('a  b.inc' is one word
// with both blanks, and it"'"s one with a quote). Outside quotes a backslash
// keeps the character after it as it is (my\ file.inc is one word); inside
// double quotes it does so only before $ ` " \ and a line end, and is kept
// before anything else; inside single quotes it is a plain character. A
// backslash before a line end joins the lines; one that ends the line stays.
// Nothing when a quote is left open.
std::optional<std::vector<std::string>> CommandWords(std::string_view program,
                                                     std::string_view line);

}  // namespace tintdeck
