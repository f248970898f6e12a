// The words of a POV-Ray file: numbers, names, directives, symbols and
// strings, with comments left out, each with the line it starts on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tintdeck::povray {

enum class TokenKind : uint8_t { Number, Name, Directive, Symbol, String, Other, End };

// A file's text is held whole and bounded (kMostTextBytes), so an offset, a
// length and a line fit 32 bits; counting is done in 64 bits all the same.
struct Token {
  uint32_t offset = 0;  // into the file's text; a directive's name without '#'
  uint32_t length = 0;  // a string's without its quotes
  uint32_t line = 0;    // from 1
  TokenKind kind = TokenKind::End;
};

// One file as read: its name as opened, its text and its tokens, which end in
// one End token. The tokens are cut out as the reading reaches them, so a
// reading that stops early has not cut out the rest.
struct SourceFile {
  std::string name;
  std::string text;
  std::vector<Token> tokens;
  std::size_t scannedTo = 0;  // the text before it is cut into tokens
  int64_t scannedLine = 1;    // the line at scannedTo
  bool scanned = false;       // the End token is there
  std::string_view Text(const Token& token) const {
    return std::string_view(text).substr(token.offset, token.length);
  }
};

// The most text the reader holds, all files together; one byte more fails
// with 7 (out of memory).
inline constexpr std::size_t kMostTextBytes = std::size_t{64} << 20;

// Splits `file.text` into `file.tokens`. Block comments nest to any depth; a
// comment or string left open at the end of the file ends there. Fails with 7
// for a text past kMostTextBytes.
void Tokenize(SourceFile& file);

// Cuts out tokens until the one at `index` is there (the End token at the
// latest); false when the file ends before it.
bool HasToken(SourceFile& file, std::size_t index);

inline bool IsSymbol(const SourceFile& file, const Token& token, char c) {
  return token.kind == TokenKind::Symbol && file.text[token.offset] == c;
}

}  // namespace tintdeck::povray
