// Builds the console's glyph tables from the installed Linux console fonts:
// the 8 x 8 shapes for the graphics screen and the 8 x 16 shapes for the text
// screen, one per code of the PC character set.
//
//   glyph_maker OUTPUT.inc --8 FONT... --16 FONT...
//
// Each code is looked up through its Unicode code point in the fonts of its
// height, first font first, then through an alternate code point; a glyph
// that a font only borrows from another code does not count. The few shapes
// the fonts lack or get wrong are drawn in drawn_glyphs.hpp. A code still
// without a shape is an error, so a font change can never leave a silent hole.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cp437_unicode.hpp"
#include "drawn_glyphs.hpp"

namespace tintdeck {
namespace {

struct GlyphEntry {
  int glyph = 0;
  int rank = 0;  // 0 for the character the glyph was drawn for, then its look-alikes
};

struct PsfFont {
  std::string path;
  int height = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // one byte per row, bit 7 leftmost
  // Code point -> glyph index and the code point's place in that glyph's list.
  std::map<char32_t, GlyphEntry> glyphOf;
};

std::vector<uint8_t> ReadGzip(const std::string& path) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path);
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 65536> buffer;
  int got = 0;
  while ((got = gzread(file, buffer.data(), buffer.size())) > 0) {
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
  }
  const bool failed = got < 0;
  gzclose(file);
  if (failed) throw std::runtime_error("cannot decompress " + path);
  return bytes;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  if (at + 4 > b.size()) throw std::runtime_error("truncated font header");
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void ReadGlyphs(PsfFont& font, const std::vector<uint8_t>& b, size_t at, int count,
                int bytesPerGlyph) {
  if (at + static_cast<size_t>(count) * bytesPerGlyph > b.size()) {
    throw std::runtime_error(font.path + ": truncated glyph data");
  }
  for (int g = 0; g < count; ++g) {
    const uint8_t* start = &b[at + static_cast<size_t>(g) * bytesPerGlyph];
    font.glyphs.emplace_back(start, start + font.height);
  }
}

// The version 1 table: 16-bit code points per glyph, 0xFFFE starts the
// combining sequences (not wanted here), 0xFFFF ends the glyph's list.
void ReadPsf1Table(PsfFont& font, const std::vector<uint8_t>& b, size_t at) {
  for (int g = 0; g < static_cast<int>(font.glyphs.size()) && at + 1 < b.size(); ++g) {
    bool inSequence = false;
    int rank = 0;
    for (; at + 1 < b.size(); at += 2) {
      const char32_t c = b[at] | (b[at + 1] << 8);
      if (c == 0xFFFF) break;
      if (c == 0xFFFE) inSequence = true;
      if (!inSequence) font.glyphOf.emplace(c, GlyphEntry{g, rank++});
    }
    at += 2;
  }
}

// The version 2 table: UTF-8 per glyph, 0xFE starts sequences, 0xFF ends.
void ReadPsf2Table(PsfFont& font, const std::vector<uint8_t>& b, size_t at) {
  for (int g = 0; g < static_cast<int>(font.glyphs.size()) && at < b.size(); ++g) {
    bool inSequence = false;
    int rank = 0;
    while (at < b.size() && b[at] != 0xFF) {
      const uint8_t lead = b[at];
      if (lead == 0xFE) {
        inSequence = true;
        ++at;
        continue;
      }
      const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t c = length == 1 ? lead : lead & (0x7F >> length);
      for (int i = 1; i < length && at + i < b.size(); ++i) c = (c << 6) | (b[at + i] & 0x3F);
      if (!inSequence) font.glyphOf.emplace(c, GlyphEntry{g, rank++});
      at += length;
    }
    ++at;
  }
}

PsfFont LoadFont(const std::string& path) {
  const std::vector<uint8_t> b = ReadGzip(path);
  PsfFont font;
  font.path = path;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const uint8_t mode = b[2];
    font.height = b[3];
    const int count = (mode & 0x01) ? 512 : 256;
    ReadGlyphs(font, b, 4, count, font.height);
    if (mode & 0x06) ReadPsf1Table(font, b, 4 + static_cast<size_t>(count) * font.height);
  } else if (b.size() >= 32 && Le32(b, 0) == 0x864AB572) {
    const uint32_t headerSize = Le32(b, 8), flags = Le32(b, 12), count = Le32(b, 16);
    const uint32_t bytesPerGlyph = Le32(b, 20), height = Le32(b, 24), width = Le32(b, 28);
    if (width > 8 || height > 64 || count > 65536 || bytesPerGlyph != height) {
      throw std::runtime_error(path + ": not an 8-pixel-wide font");
    }
    font.height = static_cast<int>(height);
    ReadGlyphs(font, b, headerSize, static_cast<int>(count), static_cast<int>(bytesPerGlyph));
    if (flags & 0x01) ReadPsf2Table(font, b, headerSize + count * bytesPerGlyph);
  } else {
    throw std::runtime_error(path + ": not a PC screen font (PSF)");
  }
  if (font.glyphOf.empty()) throw std::runtime_error(path + ": the font has no Unicode table");
  return font;
}

std::optional<GlyphEntry> EntryOf(const PsfFont& font, char32_t codePoint) {
  const auto found = font.glyphOf.find(codePoint);
  if (found == font.glyphOf.end()) return std::nullopt;
  return found->second;
}

// Whether the font drew this glyph for another code of the PC set, listing
// ours only as a look-alike (the single line for the double one, the arrow for
// the triangle); then the shape is looked for in the next font. An alternate
// code point is never drawn for, so any other code that has the glyph wins.
bool DrawnForOtherCode(const PsfFont& font, const GlyphEntry& entry, int code, bool alternate) {
  for (int other = 1; other < 256; ++other) {
    if (other == code) continue;
    const auto theirs = EntryOf(font, kCp437ToUnicode[other]);
    if (theirs && theirs->glyph == entry.glyph && (alternate || theirs->rank < entry.rank)) {
      return true;
    }
  }
  return false;
}

std::optional<std::vector<uint8_t>> FontShape(const std::vector<PsfFont>& fonts, int code,
                                              char32_t codePoint, bool alternate) {
  for (const PsfFont& font : fonts) {
    const auto entry = EntryOf(font, codePoint);
    if (entry && !DrawnForOtherCode(font, *entry, code, alternate)) {
      return font.glyphs[entry->glyph];
    }
  }
  return std::nullopt;
}

// The shape of one code: drawn here where the fonts are wrong or silent, else
// from the first font with a glyph drawn for its code point, else for an
// alternate code point.
std::optional<std::vector<uint8_t>> FindShape(const std::vector<PsfFont>& fonts, int code,
                                              int height) {
  if (code == 0) return std::vector<uint8_t>(height, 0);  // the PC draws code 0 as nothing
  if (height == 8) {
    for (const DrawnGlyph& drawn : kDrawnGlyphs8x8) {
      if (drawn.code == code) return std::vector<uint8_t>(drawn.rows.begin(), drawn.rows.end());
    }
  }
  if (auto shape = FontShape(fonts, code, kCp437ToUnicode[code], false)) return shape;
  for (const Cp437Alternate& alternate : kCp437Alternates) {
    if (alternate.code != code) continue;
    if (auto shape = FontShape(fonts, code, alternate.codePoint, true)) return shape;
  }
  return std::nullopt;
}

void WriteTable(std::ofstream& out, const char* name, const std::vector<PsfFont>& fonts,
                int height) {
  for (const PsfFont& font : fonts) {
    if (font.height != height) {
      throw std::runtime_error(font.path + ": " + std::to_string(font.height) +
                               " rows, but this table needs " + std::to_string(height));
    }
  }
  std::string table, missing;
  for (int code = 0; code < 256; ++code) {
    const auto shape = FindShape(fonts, code, height);
    if (!shape) {
      char entry[32];
      std::snprintf(entry, sizeof entry, " %d (U+%04X)", code,
                    static_cast<unsigned>(kCp437ToUnicode[code]));
      missing += entry;
      continue;
    }
    table += "    {";
    for (int row = 0; row < height; ++row) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X", (*shape)[row]);
      table += (row ? ", " : "") + std::string(byte);
    }
    table += "},  // " + std::to_string(code) + "\n";
  }
  if (!missing.empty()) {
    throw std::runtime_error("no " + std::to_string(height) + "-row font has the codes" + missing);
  }
  out << "inline constexpr std::array<std::array<uint8_t, " << height << ">, 256> " << name
      << " = {{\n"
      << table;
  out << "}};\n\n";
}

int Run(int argc, char** argv) {
  if (argc < 2) throw std::runtime_error("usage: glyph_maker OUTPUT.inc --8 FONT... --16 FONT...");
  std::vector<PsfFont> fonts8, fonts16;
  std::vector<PsfFont>* into = nullptr;
  std::string sources;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--8") {
      into = &fonts8;
    } else if (arg == "--16") {
      into = &fonts16;
    } else if (into == nullptr) {
      throw std::runtime_error("a font must follow --8 or --16: " + arg);
    } else {
      into->push_back(LoadFont(arg));
      sources += "//   " + arg + "\n";
    }
  }
  if (fonts8.empty() || fonts16.empty()) throw std::runtime_error("both --8 and --16 need fonts");

  std::ofstream out(argv[1]);
  out << "// Made at build time by glyph_maker from the installed console fonts:\n"
      << sources << "// Not to be edited or kept in the repository.\n\n";
  WriteTable(out, "kGlyphs8x8", fonts8, 8);
  WriteTable(out, "kGlyphs8x16", fonts16, 16);
  out.close();
  if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  return 0;
}

}  // namespace
}  // namespace tintdeck

int main(int argc, char** argv) {
  try {
    return tintdeck::Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "glyph_maker: %s (the console fonts come with console-setup-linux)\n",
                 e.what());
    if (argc > 1) std::remove(argv[1]);
    return 1;
  }
}
