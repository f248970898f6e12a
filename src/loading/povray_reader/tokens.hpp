// The words of a POV-Ray file: numbers, names, directives, symbols and
// strings, with comments left out, each with the line it starts on. They are
// cut out of the file's text one at a time where the reading is, as the
// renderer does; a loop or a macro goes back to a place in the text, so no
// file's words are ever held.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tintdeck::povray {

enum class TokenKind : uint8_t { Number, Name, Directive, Symbol, String, Other, End };

// The most text the reader holds, all files together; one byte more fails
// with 7 (out of memory). So an offset and a line always fit 32 bits.
inline constexpr std::size_t kMostTextBytes = std::size_t{64} << 20;
static_assert(kMostTextBytes < UINT32_MAX, "an offset and a line fit 32 bits");

struct Token {
  uint32_t offset = 0;  // into the file's text; a directive's name without '#'
  uint32_t length = 0;  // a string's without its quotes
  uint32_t line = 0;    // from 1
  TokenKind kind = TokenKind::End;
};

// A place in a file's text between tokens, and the line it is on.
struct TextPlace {
  uint32_t offset = 0;
  uint32_t line = 1;
};

// One file as read: its name as opened and its text.
struct SourceFile {
  std::string name;
  std::string text;
  std::string_view Text(const Token& token) const {
    return std::string_view(text).substr(token.offset, token.length);
  }
};

// The token at or after `place`, which moves past it; End at the end of the
// text (and `place` stays there). Block comments nest to any depth; a
// comment or string left open at the end of the file ends there.
Token NextToken(const SourceFile& file, TextPlace& place);

// Words of a scene that are neither directives nor calls are passed over
// without being cut out: `place` moves to the next directive, or to the next
// name that `mayMatter` holds (by its length and first letter, as
// MacroShapes says), or to `end`, or to the end of the text.
using MacroShapes = std::array<uint64_t, 64>;
bool ShapeMayMatter(const MacroShapes& shapes, std::string_view name);
void PassOverWords(const SourceFile& file, TextPlace& place, uint32_t end,
                   const MacroShapes& mayMatter);

}  // namespace tintdeck::povray
