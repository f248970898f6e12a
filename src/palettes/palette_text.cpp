// Every format takes its 8-bit values, hex form and exact decimals from the
// shared colour text, so a swatch, a copied line and a file never disagree.
// A colour the program marked invalid is written as a comment where the
// format has no way to flag it.
#include "palettes/palette_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "machine/color_text.hpp"
#include "machine/name_text.hpp"
#include "machine/povray_words.hpp"

namespace tintdeck {
namespace {

constexpr std::string_view kInvalidWhy = "invalid: red, green and blue add up to more than 3";

bool IsUpper(char32_t c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(char32_t c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(char32_t c) {
  return c >= '0' && c <= '9';
}

// Where the colour came from, for a comment.
std::string SourceOf(const LoadedColor& color) {
  return NameText(color.file) + " line " + std::to_string(color.line);
}

// Text inside /* */ of a stylesheet that may stand in a <style> element:
// a "*/" would end the comment, a "</style" the element, so no '<', '>' or
// "*/" is left as it is.
std::string InCssComment(std::string_view text) {
  std::string safe;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      safe += "\u2039";
    } else if (text[i] == '>') {
      safe += "\u203a";
    } else {
      safe += text[i];
      if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') safe += ' ';
    }
  }
  return safe;
}

// A JSON string of UTF-8 text.
std::string JsonText(std::string_view text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b == '"' || b == '\\') {
      json += '\\';
      json += c;
    } else if (b < 0x20 || b == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", b);
      json += escape;
    } else {
      json += c;
    }
  }
  return json + '"';
}

std::string JsonFields(const LoadedColor& color) {
  const auto number = [](std::string_view name, float value) {
    return ",\"" + std::string(name) + "\":" + ShortestDecimal(value);
  };
  const auto whole = [](std::string_view name, int value) {
    return ",\"" + std::string(name) + "\":" + std::to_string(value);
  };
  return "\"name\":" + JsonText(NameText(color.name)) +
         ",\"file\":" + JsonText(NameText(color.file)) + whole("line", color.line) +
         number("red", color.red) + number("green", color.green) + number("blue", color.blue) +
         number("alpha", color.alpha) + number("transmit", color.transmit) +
         ",\"valid\":" + (color.valid ? "true" : "false") + whole("slot", color.slot) +
         whole("cell", color.cell) + whole("page", color.page);
}

std::string Count(const std::vector<LoadedColor>& colors) {
  return std::to_string(colors.size()) + (colors.size() == 1 ? " colour" : " colours");
}

bool IsIdentifier(std::string_view name) {
  return !name.empty() && name == PovrayName(name);
}

// The base with the first free number after it, cut so that it stays an identifier's length.
std::string Numbered(const std::string& base, const std::set<std::string>& taken) {
  for (int n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    std::string name = base.substr(0, kLongestPovrayName - suffix.size()) + suffix;
    if (!taken.contains(name) && !IsPovrayReservedWord(name)) return name;
  }
}

}  // namespace

std::string CssName(std::string_view name) {
  std::string css;
  char32_t before = 0;
  for (const char32_t c : NameCharacters(name)) {
    const bool letter = IsUpper(c) || IsLower(c) || c >= 0x80;
    if (!letter && !IsDigit(c)) {
      if (!css.empty() && css.back() != '-') css += '-';
    } else {
      // A capital after a small letter begins a word.
      if (IsUpper(c) && IsLower(before)) css += '-';
      css += IsUpper(c) ? Utf8Of(c - 'A' + 'a') : Utf8Of(c);
    }
    before = c;
  }
  while (!css.empty() && css.back() == '-') css.pop_back();
  return css.empty() ? "colour" : css;
}

int EightBitOpacity(const LoadedColor& color) {
  double through = std::max<double>(color.alpha, color.transmit);
  if (!(through > 0)) through = 0;  // NaN too
  if (through > 1) through = 1;
  return static_cast<int>(std::floor((1 - through) * 255 + 0.5));
}

std::string CssColor(const LoadedColor& color) {
  const int opacity = EightBitOpacity(color);
  if (opacity == 255) return HexColor(color);
  char alpha[4];
  std::snprintf(alpha, sizeof alpha, "%02x", opacity);
  return HexColor(color) + alpha;
}

std::vector<std::string> LibraryIdentifiers(const std::vector<LoadedColor>& colors) {
  std::vector<std::string> identifiers(colors.size());
  std::set<std::string> taken;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const std::string& name = colors[i].name;
    if (colors[i].valid && IsIdentifier(name) && !taken.contains(name)) {
      identifiers[i] = name;
      taken.insert(name);
    }
  }
  for (std::size_t i = 0; i < colors.size(); ++i) {
    if (!identifiers[i].empty()) continue;
    const std::string base = PovrayName(colors[i].name);
    if (!colors[i].valid) {
      identifiers[i] = base;
      continue;
    }
    identifiers[i] = taken.contains(base) ? Numbered(base, taken) : base;
    taken.insert(identifiers[i]);
  }
  return identifiers;
}

std::string GimpPalette(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "GIMP Palette\nName: " + NameText(library) + "\nColumns: 16\n# " +
                     Count(colors) +
                     " loaded by TINTDECK, red, green and blue each clamped to "
                     "0..1, times 255, rounded half up; a GIMP palette has no alpha, so "
                     "filter and transmit are left out\n";
  for (const LoadedColor& color : colors) {
    char values[16];
    std::snprintf(values, sizeof values, "%3d %3d %3d", EightBit(color.red, color.assumedGamma),
                  EightBit(color.green, color.assumedGamma),
                  EightBit(color.blue, color.assumedGamma));
    if (!color.valid) text += "# " + std::string(kInvalidWhy) + ": ";
    text += std::string(values) + "\t" + NameText(color.name) + "\n";
  }
  return text;
}

std::string CssProperties(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "/* " + InCssComment(NameText(library)) + ": " + Count(colors) +
                     " loaded by TINTDECK; red, green and blue each clamped to 0..1, times 255, "
                     "rounded half up; alpha 1 - max(filter, transmit) */\n:root {\n";
  // A name already given gets the first free number after it.
  std::set<std::string> given;
  for (const LoadedColor& color : colors) {
    const std::string base = CssName(color.name);
    std::string name = base;
    for (int n = 2; given.contains(name); ++n) name = base + "-" + std::to_string(n);
    given.insert(name);
    const std::string property = "--" + name + ": " + CssColor(color) + ";";
    const std::string source = InCssComment(NameText(color.name) + ", " + SourceOf(color));
    if (color.valid) {
      text += "  " + property + " /* " + source + " */\n";
    } else {
      text += "  /* " + std::string(kInvalidWhy) + ": " + InCssComment(property) + " " + source +
              " */\n";
    }
  }
  return text + "}\n";
}

std::string JsonPalette(const std::vector<LoadedColor>& colors) {
  std::string text = "[";
  for (std::size_t i = 0; i < colors.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    text += "  {" + JsonFields(colors[i]) + ",\"hex\":\"" + HexColor(colors[i]) + "\"}";
  }
  return text + (colors.empty() ? "]\n" : "\n]\n");
}

std::string PovrayLibrary(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "// " + NameText(library) + ": " + Count(colors) +
                     " loaded by TINTDECK, in today's syntax with exact values\n"
                     "// (red, green, blue, filter, transmit); tintdeck --modern reads them "
                     "back the same.\n";
  const std::vector<std::string> identifiers = LibraryIdentifiers(colors);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const LoadedColor& color = colors[i];
    if (!color.valid) text += "// " + std::string(kInvalidWhy) + ": ";
    text += DeclarationLine(color, identifiers[i]) + "  // ";
    if (identifiers[i] != color.name) text += NameText(color.name) + ", ";
    text += SourceOf(color) + "\n";
  }
  return text;
}

}  // namespace tintdeck
