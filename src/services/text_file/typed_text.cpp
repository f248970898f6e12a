#include "services/text_file/typed_text.hpp"

#include <cstdint>

namespace tintdeck {

std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  std::size_t length = 0;
  uint8_t low = 0x80, high = 0xbf;  // the bounds of the second byte
  if (lead < 0x80) {
    return 1;
  } else if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  }
  return length;
}

namespace {

void AddOctal(std::string& quoted, uint8_t byte) {
  quoted += '\\';
  quoted += static_cast<char>('0' + (byte >> 6));
  quoted += static_cast<char>('0' + ((byte >> 3) & 7));
  quoted += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string OnOneLine(std::string_view text) {
  std::string quoted;
  while (!text.empty()) {
    const uint8_t c = static_cast<uint8_t>(text.front());
    const std::size_t length = Utf8SequenceLength(text);
    // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F.
    const bool c1Control = length == 2 && c == 0xc2 && static_cast<uint8_t>(text[1]) < 0xa0;
    if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c < 0x20 || c == 0x7f || length == 0) {
      AddOctal(quoted, c);
    } else if (c1Control) {
      AddOctal(quoted, c);
      AddOctal(quoted, static_cast<uint8_t>(text[1]));
    } else {
      quoted += text.substr(0, length);
    }
    text.remove_prefix(length == 0 ? 1 : length);
  }
  return quoted;
}

std::string QuotedAsTyped(std::string_view text) {
  return "'" + OnOneLine(text) + "'";
}

}  // namespace tintdeck
