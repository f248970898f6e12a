// Tokens of POV-Ray's language, cut out of a file's text in one pass. A
// number is only cut out here; its value comes from the program's number
// conversion. A file holds less than 2^32 bytes, so no offset can wrap.
#include "loading/povray_reader/tokens.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "services/text_file/failures.hpp"

namespace tintdeck::povray {
namespace {

enum Class : uint8_t { kOther, kBlank, kDigit, kNameStart, kSlash, kDot, kHash, kQuote, kSymbol };

constexpr std::string_view kSymbols = "<>,()+-*=;{}[]?:!&|";

constexpr std::array<uint8_t, 256> MakeClasses() {
  std::array<uint8_t, 256> classes{};
  for (char c : std::string_view(" \t\r\n\f\v")) classes[static_cast<uint8_t>(c)] = kBlank;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kNameStart;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kNameStart;
  classes['_'] = kNameStart;
  for (char c : kSymbols) classes[static_cast<uint8_t>(c)] = kSymbol;
  classes['/'] = kSlash;
  classes['.'] = kDot;
  classes['#'] = kHash;
  classes['"'] = kQuote;
  return classes;
}
constexpr std::array<uint8_t, 256> kClasses = MakeClasses();

// Cuts up to kTokensPerChunk tokens from a place between tokens.
class Cutter {
 public:
  Cutter(const std::string& text, uint32_t from, Token* tokens)
      : text_(text), tokens_(tokens), i_(from) {}

  // True when the End was cut.
  bool Cut() {
    const std::size_t n = text_.size();
    while (i_ < n && made_ < kTokensPerChunk) {
      const std::size_t start = i_;
      switch (ClassAt(i_)) {
        case kBlank:
          while (ClassAt(++i_) == kBlank) {
          }
          continue;
        case kSlash:
          if (After(i_ + 1) == '/') {
            const void* feed = std::memchr(text_.data() + i_, '\n', n - i_);
            i_ = feed == nullptr ? n : static_cast<const char*>(feed) - text_.data();
            continue;
          }
          if (After(i_ + 1) == '*') {
            SkipBlockComment();
            continue;
          }
          ++i_;
          Made(TokenKind::Symbol, start, 1);
          break;
        case kDot:
          if (ClassAt(i_ + 1) == kDigit) {
            ScanNumber();
            Made(TokenKind::Number, start, i_ - start);
          } else {
            ++i_;
            Made(TokenKind::Symbol, start, 1);
          }
          break;
        case kDigit:
          ScanNumber();
          Made(TokenKind::Number, start, i_ - start);
          break;
        case kNameStart:
          ScanName();
          Made(TokenKind::Name, start, i_ - start);
          break;
        case kHash:
          ++i_;
          if (ClassAt(i_) == kNameStart) {
            ScanName();
            Made(TokenKind::Directive, start + 1, i_ - start - 1);
          } else {
            Made(TokenKind::Other, start, 1);
          }
          break;
        case kQuote: {
          ScanString();
          const std::size_t end = i_ > start + 1 && text_[i_ - 1] == '"' ? i_ - 1 : i_;
          Made(TokenKind::String, start + 1, end - start - 1);
          break;
        }
        case kSymbol:
          ++i_;
          Made(TokenKind::Symbol, start, 1);
          break;
        default:
          ++i_;
          Made(TokenKind::Other, start, 1);
      }
    }
    if (made_ == kTokensPerChunk) return false;
    Made(TokenKind::End, n, 0);
    return true;
  }

  uint32_t Made() const { return made_; }
  uint32_t Place() const { return static_cast<uint32_t>(i_); }

 private:
  // The text is a string's, so the byte just past its end is a zero, of no
  // class: every scan stops there without a check of its own.
  uint8_t ClassAt(std::size_t j) const { return kClasses[static_cast<uint8_t>(text_[j])]; }
  char After(std::size_t j) const { return j < text_.size() ? text_[j] : '\0'; }

  void Made(TokenKind kind, std::size_t start, std::size_t length) {
    Token& token = tokens_[made_++];
    token.offset = static_cast<uint32_t>(start);
    token.length = static_cast<uint32_t>(length);
    token.word = 0;
    token.kind = kind;
  }

  void ScanName() {
    for (uint8_t c = ClassAt(i_); c == kNameStart || c == kDigit; c = ClassAt(++i_)) {
    }
  }

  void ScanDigits() {
    while (ClassAt(i_) == kDigit) ++i_;
  }

  // Digits, a point and digits, and an exponent only when digits follow it.
  void ScanNumber() {
    ScanDigits();
    if (After(i_) == '.') {
      ++i_;
      ScanDigits();
    }
    if (After(i_) == 'e' || After(i_) == 'E') {
      std::size_t j = i_ + 1;
      if (After(j) == '+' || After(j) == '-') ++j;
      if (ClassAt(j) == kDigit) {
        i_ = j;
        ScanDigits();
      }
    }
  }

  // Inside a block comment only the comment marks count.
  void SkipBlockComment() {
    int64_t depth = 0;
    const std::size_t n = text_.size();
    while (i_ < n) {
      const char c = text_[i_];
      if (c == '/' && After(i_ + 1) == '*') {
        ++depth;
        i_ += 2;
      } else if (c == '*' && After(i_ + 1) == '/') {
        i_ += 2;
        if (--depth == 0) return;
      } else {
        ++i_;
      }
    }
  }

  // A string runs to its closing quote, across lines; a backslash keeps the
  // next byte in.
  void ScanString() {
    ++i_;
    const std::size_t n = text_.size();
    while (i_ < n && text_[i_] != '"') {
      if (text_[i_] == '\\' && i_ + 1 < n) ++i_;
      ++i_;
    }
    if (i_ < n) ++i_;
  }

  std::string_view text_;
  Token* tokens_;
  std::size_t i_;
  uint32_t made_ = 0;
};

// Chunks let go that the reading may still be near: a few, so that a token
// looked at stays held while the next chunk is cut.
constexpr std::size_t kMostPassing = 4;

}  // namespace

SourceFile::SourceFile(std::string fileName, std::string fileText)
    : name(std::move(fileName)), text(std::move(fileText)) {
  Prepare();
}

SourceFile::~SourceFile() {
  for (const Chunk& chunk : chunks_) delete[] chunk.tokens;
  for (Token* tokens : spare_) delete[] tokens;
}

void SourceFile::Prepare() {
  const char* data = text.data();
  const std::size_t n = text.size();
  lineEnds_.clear();
  for (std::size_t i = 0; i < n;) {
    const void* feed = std::memchr(data + i, '\n', n - i);
    if (feed == nullptr) break;
    const std::size_t at = static_cast<const char*>(feed) - data;
    lineEnds_.push_back(static_cast<uint32_t>(at));
    i = at + 1;
  }
}

// Chunks are first cut in order, each from where the one before ended; the
// End's is the last.
void SourceFile::Cut(std::size_t chunk) const {
  while (chunks_.size() <= chunk) {
    if (endIndex_ != UINT32_MAX) return;
    Chunk next;
    next.from = chunks_.empty() ? 0 : chunks_.back().to;
    chunks_.push_back(next);
    CutOne(chunks_.size() - 1);
  }
  if (chunks_[chunk].tokens == nullptr) CutOne(chunk);
}

void SourceFile::CutOne(std::size_t chunk) const {
  Chunk& here = chunks_[chunk];
  if (here.cut && !here.kept) {
    kept_ += kTokensPerChunk;
    if (kept_ > kMostTokens) Fail(kOutOfMemory);
    here.kept = true;
  }
  if (spare_.empty()) {
    here.tokens = new Token[kTokensPerChunk];
  } else {
    here.tokens = spare_.back();
    spare_.pop_back();
  }
  Cutter cutter(text, here.from, here.tokens);
  if (cutter.Cut()) endIndex_ = static_cast<uint32_t>(chunk) * kTokensPerChunk + cutter.Made() - 1;
  here.to = cutter.Place();
  if (here.kept) return;
  here.cut = true;
  passing_.push_back(chunk);
  if (passing_.size() > kMostPassing) {
    Chunk& old = chunks_[passing_.front()];
    spare_.push_back(old.tokens);
    old.tokens = nullptr;
    passing_.erase(passing_.begin());
  }
}

// Null past the End.
const Token* SourceFile::ChunkOf(uint32_t index) const {
  const std::size_t chunk = index >> kChunkShift;
  if (chunk >= chunks_.size() || chunks_[chunk].tokens == nullptr) Cut(chunk);
  return chunk < chunks_.size() ? chunks_[chunk].tokens : nullptr;
}

Token SourceFile::AtAfterCutting(uint32_t index) const {
  if (index > endIndex_) index = endIndex_;
  const std::size_t chunk = index >> kChunkShift;
  Cut(chunk);
  // Cutting may have found the End before the index.
  if (index > endIndex_) index = endIndex_;
  return ChunkOf(index)[index & (kTokensPerChunk - 1)];
}

void SourceFile::KeepWord(uint32_t index, WordId word) const {
  const std::size_t chunk = index >> kChunkShift;
  if (chunk < chunks_.size() && chunks_[chunk].tokens != nullptr) {
    chunks_[chunk].tokens[index & (kTokensPerChunk - 1)].word = word;
  }
}

uint32_t SourceFile::PassOver(uint32_t at, uint32_t end, const MacroShapes& mayMatter) const {
  const char* data = text.data();
  while (at < end) {
    const Token* tokens = at > endIndex_ ? nullptr : ChunkOf(at);
    if (tokens == nullptr || at > endIndex_) return endIndex_;
    const uint32_t chunkEnd = (at | (kTokensPerChunk - 1)) + 1;
    const uint32_t stop = std::min(end, chunkEnd);
    for (; at < stop; ++at) {
      const Token& token = tokens[at & (kTokensPerChunk - 1)];
      if (token.kind == TokenKind::Name) {
        if ((mayMatter[token.length % mayMatter.size()] >> (data[token.offset] & 63) & 1) != 0) {
          return at;
        }
      } else if (token.kind == TokenKind::Directive || token.kind == TokenKind::End) {
        return at;
      }
    }
  }
  return end;
}

uint32_t SourceFile::LineOf(uint32_t offset) const {
  return 1 + static_cast<uint32_t>(std::lower_bound(lineEnds_.begin(), lineEnds_.end(), offset) -
                                   lineEnds_.begin());
}

bool ShapeMayMatter(const MacroShapes& shapes, std::string_view name) {
  return (shapes[name.size() % shapes.size()] >> (name[0] & 63) & 1) != 0;
}

}  // namespace tintdeck::povray
