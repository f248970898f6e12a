// The words of a POV-Ray file: numbers, names, directives, symbols and
// strings, with comments left out. A loop or a macro goes back to a word by
// its index, not to a place in the text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tintdeck::povray {

enum class TokenKind : uint8_t { Number, Name, Directive, Symbol, String, Other, End };

// The most text the reader holds, all files together; one byte more fails
// with 7 (out of memory). So an offset and a line always fit 32 bits.
inline constexpr std::size_t kMostTextBytes = std::size_t{64} << 20;
static_assert(kMostTextBytes < UINT32_MAX, "an offset and a line fit 32 bits");
// The most words one file holds for going back to: past this the reading
// fails with 7 (out of memory) rather than hold many times the text.
inline constexpr std::size_t kMostTokens = kMostTextBytes / 4;

// The word a name or a directive spells, once it has been looked at: its
// number in the reading's table of words (Words). 0 until then.
using WordId = uint32_t;

struct Token {
  uint32_t offset = 0;  // into the file's text; a directive's name without '#'
  uint32_t length = 0;  // a string's without its quotes
  mutable WordId word = 0;
  TokenKind kind = TokenKind::End;
};

// Tokens are cut and held in chunks of this many.
inline constexpr uint32_t kChunkShift = 14;
inline constexpr uint32_t kTokensPerChunk = uint32_t{1} << kChunkShift;

// Shapes of names, by length: a bit for each first letter, both modulo 64.
// The names that may matter have theirs, and so does each run of a file's
// tokens, so that a run none of whose names may matter is passed over whole.
struct MacroShapes {
  std::array<uint64_t, 64> byLength{};
};
void NoteShape(MacroShapes& shapes, std::string_view name);
bool ShapeMayMatter(const MacroShapes& shapes, std::string_view name);

// One file as read: its name as opened, its text and its words, numbered
// from 0 to its End. The words are cut out in chunks as the reading comes
// to them. A chunk the reading has passed is let go, its memory used for
// the next, so a long scene read once never holds its words; a chunk the
// reading comes back to (a loop's body, a macro's, a file included again)
// is cut once more and then kept, so a body run a million times is cut out
// of the text twice at most.
class SourceFile {
 public:
  // A chunk's tokens in runs of 2^kRunShift: for each, the shapes of its
  // names folded, and whether it holds a directive or the End.
  static constexpr uint32_t kRunShift = 10;
  static constexpr uint32_t kRuns = kTokensPerChunk >> kRunShift;

  SourceFile() = default;
  SourceFile(std::string fileName, std::string fileText);
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;
  ~SourceFile();

  std::string name;
  std::string text;

  // Made ready once the text is final: where its lines end.
  void Prepare();
  // The token at `index`; End at the End's index and past it.
  Token At(uint32_t index) const {
    const std::size_t chunk = index >> kChunkShift;
    if (index <= endIndex_ && chunk < chunks_.size() && chunks_[chunk].tokens != nullptr) {
      return chunks_[chunk].tokens[index & (kTokensPerChunk - 1)];
    }
    return AtAfterCutting(index);
  }
  // The index of the next directive at or after `at`, of the next name that
  // `mayMatter` holds (by its length and first letter), of End, or `end`.
  uint32_t PassOver(uint32_t at, uint32_t end, const MacroShapes& mayMatter) const;
  // Keeps a word looked up in the token, while its chunk is held.
  void KeepWord(uint32_t index, WordId word) const;

  std::string_view Text(const Token& token) const {
    return std::string_view(text).substr(token.offset, token.length);
  }
  // The line an offset is on, from 1.
  uint32_t LineOf(uint32_t offset) const;

 private:
  struct Chunk {
    uint32_t from = 0;  // the text offset its cutting starts at
    uint32_t to = 0;    // and ends at, once cut
    Token* tokens = nullptr;
    bool cut = false;   // cut once already
    bool kept = false;  // cut again, and kept from then on
    std::array<MacroShapes, kRuns> runShapes{};
    uint32_t runsStopping = 0;  // a bit for each run with a directive or the End
  };
  const Token* ChunkOf(uint32_t index) const;
  Token AtAfterCutting(uint32_t index) const;
  void Cut(std::size_t chunk) const;
  void CutOne(std::size_t chunk) const;

  std::vector<uint32_t> lineEnds_;  // the offset of every line feed, in order
  mutable std::vector<Chunk> chunks_;
  mutable std::vector<Token*> spare_;
  mutable std::vector<std::size_t> passing_;  // chunks held but not kept, oldest first
  mutable uint32_t endIndex_ = UINT32_MAX;    // known once the End is cut
  mutable std::size_t kept_ = 0;
};

}  // namespace tintdeck::povray
