// Every format takes its 8-bit values, hex form and exact decimals from the
// shared colour text, so a swatch, a copied line and a file never disagree.
// A colour the program marked invalid is written as a comment where the
// format has no way to flag it.
#include "palettes/palette_text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <unordered_set>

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

// Appends the parts in order: the files are made of many short pieces.
void Add(std::string& text, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) text.append(part);
}

using Taken = std::unordered_set<std::string>;

// Where the colour came from, for a comment.
std::string SourceOf(const LoadedColor& color) {
  std::string source = NameText(color.file);
  Add(source, {" line ", std::to_string(color.line)});
  return source;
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

// A JSON string of UTF-8 text, appended to json.
void AddJsonText(std::string& json, std::string_view text) {
  json += '"';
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
  json += '"';
}

// The trace's fields of a colour event, in its order, then its hex value.
void AddJsonColor(std::string& json, const LoadedColor& color) {
  json += "  {\"name\":";
  AddJsonText(json, NameText(color.name));
  json += ",\"file\":";
  AddJsonText(json, NameText(color.file));
  const float numbers[] = {color.red, color.green, color.blue, color.alpha, color.transmit};
  const char* const numberNames[] = {"red", "green", "blue", "alpha", "transmit"};
  Add(json, {",\"line\":", std::to_string(color.line)});
  for (int i = 0; i < 5; ++i)
    Add(json, {",\"", numberNames[i], "\":", ShortestDecimal(numbers[i])});
  Add(json, {",\"valid\":", color.valid ? "true" : "false"});
  const int wholes[] = {color.slot, color.cell, color.page};
  const char* const wholeNames[] = {"slot", "cell", "page"};
  for (int i = 0; i < 3; ++i) Add(json, {",\"", wholeNames[i], "\":", std::to_string(wholes[i])});
  Add(json, {",\"hex\":\"", HexColor(color), "\"}"});
}

// How many colours the library gave, for a heading.
void AddCount(std::string& text, const std::vector<LoadedColor>& colors) {
  Add(text, {std::to_string(colors.size()), colors.size() == 1 ? " colour" : " colours"});
}

bool IsIdentifier(std::string_view name) {
  return !name.empty() && name == PovrayName(name);
}

// The base with the first free number after it, cut so that it stays an identifier's length.
std::string Numbered(const std::string& base, const Taken& taken) {
  for (int n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    std::string name = base.substr(0, kLongestPovrayName - suffix.size());
    name += suffix;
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
  Taken taken;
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
  std::string text = "GIMP Palette\nName: ";
  Add(text, {NameText(library), "\nColumns: 16\n# "});
  AddCount(text, colors);
  Add(text, {" loaded by TINTDECK, red, green and blue each clamped to 0..1, times 255, rounded "
             "half up; a GIMP palette has no alpha, so filter and transmit are left out\n"});
  for (const LoadedColor& color : colors) {
    char values[16];
    std::snprintf(values, sizeof values, "%3d %3d %3d", EightBit(color.red, color.assumedGamma),
                  EightBit(color.green, color.assumedGamma),
                  EightBit(color.blue, color.assumedGamma));
    if (!color.valid) Add(text, {"# ", kInvalidWhy, ": "});
    Add(text, {values, "\t", NameText(color.name), "\n"});
  }
  return text;
}

std::string CssProperties(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "/* ";
  Add(text, {InCssComment(NameText(library)), ": "});
  AddCount(text, colors);
  Add(text, {" loaded by TINTDECK; red, green and blue each clamped to 0..1, times 255, rounded "
             "half up; alpha 1 - max(filter, transmit) */\n:root {\n"});
  // A name already given gets the first free number after it.
  Taken given;
  for (const LoadedColor& color : colors) {
    const std::string base = CssName(color.name);
    std::string name = base;
    for (int n = 2; given.contains(name); ++n) name = base + "-" + std::to_string(n);
    given.insert(name);
    std::string property = "--";
    Add(property, {name, ": ", CssColor(color), ";"});
    std::string source = NameText(color.name);
    Add(source, {", ", SourceOf(color)});
    source = InCssComment(source);
    if (color.valid) {
      Add(text, {"  ", property, " /* ", source, " */\n"});
    } else {
      Add(text, {"  /* ", kInvalidWhy, ": ", InCssComment(property), " ", source, " */\n"});
    }
  }
  return text + "}\n";
}

std::string JsonPalette(const std::vector<LoadedColor>& colors) {
  std::string text = "[";
  for (std::size_t i = 0; i < colors.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    AddJsonColor(text, colors[i]);
  }
  return text + (colors.empty() ? "]\n" : "\n]\n");
}

std::string PovrayLibrary(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "// ";
  Add(text, {NameText(library), ": "});
  AddCount(text, colors);
  Add(text, {" loaded by TINTDECK, in today's syntax with exact values\n"
             "// (red, green, blue, filter, transmit); tintdeck --modern reads them back the "
             "same.\n"});
  const std::vector<std::string> identifiers = LibraryIdentifiers(colors);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const LoadedColor& color = colors[i];
    if (!color.valid) Add(text, {"// ", kInvalidWhy, ": "});
    Add(text, {DeclarationLine(color, identifiers[i]), "  // "});
    if (identifiers[i] != color.name) Add(text, {NameText(color.name), ", "});
    Add(text, {SourceOf(color), "\n"});
  }
  return text;
}

}  // namespace tintdeck
