#include "machine/name_text.hpp"

#include "machine/key_mapping.hpp"

namespace tintdeck {
namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

// The length of the UTF-8 sequence that begins at bytes[at] and its
// character, or 0 when none begins there: overlong forms, surrogates and
// characters past U+10FFFF are not UTF-8.
std::size_t Utf8Sequence(std::string_view bytes, std::size_t at, char32_t& character) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, character = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(bytes[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    character = (character << 6) | (next & 0x3F);
  }
  if (character < least || character > 0x10FFFF) return 0;
  if (character >= 0xD800 && character <= 0xDFFF) return 0;
  return length;
}

}  // namespace

std::vector<char32_t> NameCharacters(std::string_view bytes) {
  std::vector<char32_t> characters;
  for (std::size_t at = 0; at < bytes.size();) {
    char32_t character = 0;
    const std::size_t length = Utf8Sequence(bytes, at, character);
    if (length == 0) {
      characters.clear();
      for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        characters.push_back(UnicodeFromCp437(b));
      }
      return characters;
    }
    characters.push_back(character);
    at += length;
  }
  return characters;
}

std::string Utf8Of(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

std::string NameText(std::string_view bytes) {
  std::string text;
  for (const char32_t c : NameCharacters(bytes))
    text += IsControl(c) ? std::string(" ") : Utf8Of(c);
  return text;
}

std::optional<uint8_t> PcByteOf(char32_t character) {
  return Cp437FromUnicode(character);
}

}  // namespace tintdeck
