// Formatted printing without the screen: a template and its items become the
// bytes the console writes. Kept apart from the console so that the number
// layout can be checked byte by byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/screen/text_console.hpp"

namespace tintdeck {

struct FormattedText {
  std::string bytes;    // what is written, literal text and fields in order
  int16_t failure = 0;  // raised once the bytes are written; 0 for none
};

// String fields "\ ... \" and number fields "#", "##.###"; everything else is
// literal. Fails (in .failure) with 5 for an empty template, a template
// without a field or a number field of more than 24 positions, and with 13
// for an item of the wrong kind for its field.
FormattedText FormatItems(std::string_view format, std::span<const FormatItem> items);

}  // namespace tintdeck
