// Every format takes its 8-bit values, hex form and exact decimals from the
// shared colour text, so a swatch, a copied line and a file never disagree.
// A colour the program marked invalid is written as a comment where the
// format has no way to flag it.
#include "hosts/virtual/palette_text.hpp"

#include <cstdio>
#include <set>

#include "hosts/virtual/trace_writer.hpp"
#include "machine/color_text.hpp"

namespace tintdeck {
namespace {

constexpr std::string_view kInvalidWhy = "invalid: red, green and blue add up to more than 3";

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsLower(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Where the colour came from, for a comment.
std::string SourceOf(const LoadedColor& color) {
  return TextOfBytes(color.file) + " line " + std::to_string(color.line);
}

// Text inside /* */: a "*/" of a file name would end the comment early.
std::string InCssComment(std::string text) {
  for (std::size_t at = text.find("*/"); at != std::string::npos; at = text.find("*/", at)) {
    text.insert(at + 1, " ");
  }
  return text;
}

std::string Count(const std::vector<LoadedColor>& colors) {
  return std::to_string(colors.size()) + (colors.size() == 1 ? " colour" : " colours");
}

}  // namespace

std::string TextOfBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      text += ' ';
    } else if (b < 0x80) {
      text += c;
    } else {
      text += static_cast<char>(0xC0 | (b >> 6));
      text += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return text;
}

std::string CssName(std::string_view name) {
  std::string css;
  char before = 0;
  for (const char c : name) {
    const bool letter = IsUpper(c) || IsLower(c);
    if (!letter && !IsDigit(c)) {
      if (!css.empty() && css.back() != '-') css += '-';
    } else {
      // A capital after a small letter begins a word.
      if (IsUpper(c) && IsLower(before)) css += '-';
      css += IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
    }
    before = c;
  }
  while (!css.empty() && css.back() == '-') css.pop_back();
  return css.empty() ? "colour" : css;
}

std::string GimpPalette(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "GIMP Palette\nName: " + TextOfBytes(library) + "\nColumns: 16\n# " +
                     Count(colors) +
                     " loaded by TINTDECK, red, green and blue each clamped to "
                     "0..1, times 255, rounded half up\n";
  for (const LoadedColor& color : colors) {
    char values[16];
    std::snprintf(values, sizeof values, "%3d %3d %3d", EightBit(color.red, color.assumedGamma),
                  EightBit(color.green, color.assumedGamma),
                  EightBit(color.blue, color.assumedGamma));
    if (!color.valid) text += "# " + std::string(kInvalidWhy) + ": ";
    text += std::string(values) + "\t" + TextOfBytes(color.name) + "\n";
  }
  return text;
}

std::string CssProperties(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "/* " + InCssComment(TextOfBytes(library)) + ": " + Count(colors) +
                     " loaded by TINTDECK; red, green and blue each clamped to 0..1, times 255, "
                     "rounded half up */\n:root {\n";
  // A name already given gets the first free number after it.
  std::set<std::string> given;
  for (const LoadedColor& color : colors) {
    const std::string base = CssName(color.name);
    std::string name = base;
    for (int n = 2; given.contains(name); ++n) name = base + "-" + std::to_string(n);
    given.insert(name);
    const std::string property = "--" + name + ": " + HexColor(color) + ";";
    const std::string source = InCssComment(TextOfBytes(color.name) + ", " + SourceOf(color));
    if (color.valid) {
      text += "  " + property + " /* " + source + " */\n";
    } else {
      text += "  /* " + std::string(kInvalidWhy) + ": " + property + " " + source + " */\n";
    }
  }
  return text + "}\n";
}

std::string JsonPalette(const std::vector<LoadedColor>& colors) {
  std::string text = "[";
  for (std::size_t i = 0; i < colors.size(); ++i) {
    text += i == 0 ? "\n" : ",\n";
    text += "  {" + ColorFields(colors[i]) + ",\"hex\":\"" + HexColor(colors[i]) + "\"}";
  }
  return text + (colors.empty() ? "]\n" : "\n]\n");
}

std::string PovrayLibrary(const std::vector<LoadedColor>& colors, std::string_view library) {
  std::string text = "// " + TextOfBytes(library) + ": " + Count(colors) +
                     " loaded by TINTDECK, in today's syntax with exact values\n"
                     "// (red, green, blue, filter, transmit); tintdeck --modern reads them "
                     "back the same.\n";
  for (const LoadedColor& color : colors) {
    if (!color.valid) text += "// " + std::string(kInvalidWhy) + ": ";
    text += DeclarationLine(color) + "  // " + SourceOf(color) + "\n";
  }
  return text;
}

}  // namespace tintdeck
