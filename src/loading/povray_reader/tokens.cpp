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

using Byte = unsigned char;

bool AnyShapeOf(const MacroShapes& run, const MacroShapes& mayMatter) {
  uint64_t common = 0;
  for (std::size_t i = 0; i < run.byLength.size(); ++i) {
    common |= run.byLength[i] & mayMatter.byLength[i];
  }
  return common != 0;
}

// The text is a string's, so the byte just past its end is a zero, of no
// class: every scan of a class stops there without a check of its own.
inline uint8_t ClassOf(const Byte* p) {
  return kClasses[*p];
}

const Byte* PastClass(const Byte* p, uint8_t wanted) {
  while (ClassOf(p) == wanted) ++p;
  return p;
}

const Byte* PastName(const Byte* p) {
  for (uint8_t c = ClassOf(p); c == kNameStart || c == kDigit; c = ClassOf(++p)) {
  }
  return p;
}

// Digits, a point and digits, and an exponent only when digits follow it.
const Byte* PastNumber(const Byte* p) {
  p = PastClass(p, kDigit);
  if (*p == '.') p = PastClass(p + 1, kDigit);
  if (*p == 'e' || *p == 'E') {
    const Byte* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (ClassOf(q) == kDigit) p = PastClass(q, kDigit);
  }
  return p;
}

// Inside a block comment only the comment marks count; it may run to the
// end of the text.
const Byte* PastBlockComment(const Byte* p, const Byte* end) {
  int64_t depth = 0;
  while (p < end) {
    if (*p == '/' && p + 1 < end && p[1] == '*') {
      ++depth;
      p += 2;
    } else if (*p == '*' && p + 1 < end && p[1] == '/') {
      p += 2;
      if (--depth == 0) return p;
    } else {
      ++p;
    }
  }
  return p;
}

// A string runs to its closing quote, across lines; a backslash keeps the
// next byte in.
const Byte* PastString(const Byte* p, const Byte* end) {
  ++p;
  while (p < end && *p != '"') {
    if (*p == '\\' && p + 1 < end) ++p;
    ++p;
  }
  return p < end ? p + 1 : p;
}

// Cuts up to kTokensPerChunk tokens from a place between tokens.
class Cutter {
 public:
  Cutter(const std::string& text, uint32_t from, Token* tokens, MacroShapes* runShapes,
         uint32_t& runsStopping)
      : base_(reinterpret_cast<const Byte*>(text.data())),
        end_(base_ + text.size()),
        tokens_(tokens),
        runShapes_(runShapes),
        runsStopping_(runsStopping),
        place_(from) {}

  // True when the End was cut.
  bool Cut() {
    const Byte* const base = base_;
    const Byte* const end = end_;
    const Byte* p = base + place_;
    Token* out = tokens_;
    Token* const full = tokens_ + kTokensPerChunk;
    const auto made = [&](TokenKind kind, const Byte* start, const Byte* stop) {
      out->offset = static_cast<uint32_t>(start - base);
      out->length = static_cast<uint32_t>(stop - start);
      out->word = 0;
      out->kind = kind;
      ++out;
    };
    while (out != full) {
      p = PastClass(p, kBlank);
      if (p >= end) break;
      const Byte* const start = p;
      switch (ClassOf(p)) {
        case kSlash:
          if (p[1] == '/' && p + 1 < end) {
            const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            p = feed == nullptr ? end : static_cast<const Byte*>(feed);
            continue;
          }
          if (p[1] == '*' && p + 1 < end) {
            p = PastBlockComment(p, end);
            continue;
          }
          made(TokenKind::Symbol, start, ++p);
          break;
        case kDot:
          if (ClassOf(p + 1) == kDigit) {
            p = PastNumber(p);
            made(TokenKind::Number, start, p);
          } else {
            made(TokenKind::Symbol, start, ++p);
          }
          break;
        case kDigit:
          p = PastNumber(p);
          made(TokenKind::Number, start, p);
          break;
        case kNameStart:
          p = PastName(p);
          runShapes_[(out - tokens_) >> SourceFile::kRunShift].byLength[(p - start) & 63] |=
              uint64_t{1} << (*start & 63);
          made(TokenKind::Name, start, p);
          break;
        case kHash:
          ++p;
          if (ClassOf(p) == kNameStart) {
            p = PastName(p);
            runsStopping_ |= uint32_t{1} << ((out - tokens_) >> SourceFile::kRunShift);
            made(TokenKind::Directive, start + 1, p);
          } else {
            made(TokenKind::Other, start, p);
          }
          break;
        case kQuote: {
          p = PastString(p, end);
          const Byte* const stop = p > start + 1 && p[-1] == '"' ? p - 1 : p;
          made(TokenKind::String, start + 1, stop);
          break;
        }
        case kSymbol:
          made(TokenKind::Symbol, start, ++p);
          break;
        default:
          made(TokenKind::Other, start, ++p);
      }
    }
    place_ = static_cast<uint32_t>(p - base);
    made_ = static_cast<uint32_t>(out - tokens_);
    if (out == full) return false;
    runsStopping_ |= uint32_t{1} << ((out - tokens_) >> SourceFile::kRunShift);
    made(TokenKind::End, end, end);
    made_ = static_cast<uint32_t>(out - tokens_);
    return true;
  }

  uint32_t Made() const { return made_; }
  uint32_t Place() const { return place_; }

 private:
  const Byte* base_;
  const Byte* end_;
  Token* tokens_;
  MacroShapes* runShapes_;
  uint32_t& runsStopping_;
  uint32_t place_;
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
  here.runShapes.fill(MacroShapes{});
  here.runsStopping = 0;
  Cutter cutter(text, here.from, here.tokens, here.runShapes.data(), here.runsStopping);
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
  constexpr uint32_t kRunTokens = uint32_t{1} << kRunShift;
  while (at < end) {
    const Token* tokens = at > endIndex_ ? nullptr : ChunkOf(at);
    if (tokens == nullptr || at > endIndex_) return endIndex_;
    const Chunk& chunk = chunks_[at >> kChunkShift];
    const uint32_t run = (at & (kTokensPerChunk - 1)) >> kRunShift;
    const uint32_t runEnd = (at | (kRunTokens - 1)) + 1;
    if ((chunk.runsStopping >> run & 1) == 0 && !AnyShapeOf(chunk.runShapes[run], mayMatter)) {
      // Nothing in the rest of the run can stop the passing over.
      at = std::min(end, runEnd);
      continue;
    }
    const uint32_t stop = std::min(end, runEnd);
    for (; at < stop; ++at) {
      const Token& token = tokens[at & (kTokensPerChunk - 1)];
      if (token.kind == TokenKind::Name) {
        const std::size_t length = token.length;
        const auto first = static_cast<unsigned char>(text[token.offset]);
        if ((mayMatter.byLength[length % 64] >> (first & 63) & 1) != 0) return at;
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

void NoteShape(MacroShapes& shapes, std::string_view name) {
  shapes.byLength[name.size() % 64] |= uint64_t{1} << (name[0] & 63);
}

bool ShapeMayMatter(const MacroShapes& shapes, std::string_view name) {
  return (shapes.byLength[name.size() % 64] >> (name[0] & 63) & 1) != 0;
}

}  // namespace tintdeck::povray
