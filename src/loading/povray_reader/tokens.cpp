// Tokens of POV-Ray's language. A number is only cut out here; its value
// comes from the program's number conversion. Counts run in 64 bits: no file
// can hold 2^63 bytes, so neither the line nor the comment depth can wrap.
#include "loading/povray_reader/tokens.hpp"

#include "services/text_file/failures.hpp"

namespace tintdeck::povray {
namespace {

static_assert(kMostTextBytes < UINT32_MAX, "an offset and a line fit a token's 32 bits");

constexpr std::string_view kSymbols = "<>,()+-*/=;.{}[]?:!&|";

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNamePart(char c) {
  return IsNameStart(c) || IsDigit(c);
}

// Tokens are cut out in batches of about this many.
constexpr std::size_t kBatch = 4096;

class Scanner {
 public:
  explicit Scanner(SourceFile& file)
      : file_(file), text_(file.text), i_(file.scannedTo), line_(file.scannedLine) {}

  // Up to `count` more tokens, or to the end of the file.
  void Run(std::size_t count) {
    if (text_.size() > kMostTextBytes) Fail(kOutOfMemory);
    const std::size_t until = file_.tokens.size() + count;
    while (i_ < text_.size() && file_.tokens.size() < until) {
      const char c = text_[i_];
      if (c == '\n') {
        ++line_;
        ++i_;
      } else if (IsBlank(c)) {
        ++i_;
      } else if (At('/', '/')) {
        while (i_ < text_.size() && text_[i_] != '\n') ++i_;
      } else if (At('/', '*')) {
        SkipBlockComment();
      } else {
        file_.tokens.push_back(Next(c));
      }
    }
    file_.scannedTo = i_;
    file_.scannedLine = line_;
    if (i_ >= text_.size()) {
      Push(TokenKind::End, i_, 0);
      file_.scanned = true;
    }
  }

 private:
  bool At(char a, char b) const {
    return text_[i_] == a && i_ + 1 < text_.size() && text_[i_ + 1] == b;
  }
  char After(std::size_t j) const { return j < text_.size() ? text_[j] : '\0'; }

  // Inside a block comment only the comment marks and line ends count.
  void SkipBlockComment() {
    int64_t depth = 0;
    while (i_ < text_.size()) {
      if (At('/', '*')) {
        ++depth;
        i_ += 2;
      } else if (At('*', '/')) {
        i_ += 2;
        if (--depth == 0) return;
      } else {
        if (text_[i_] == '\n') ++line_;
        ++i_;
      }
    }
  }

  Token Push(TokenKind kind, std::size_t start, std::size_t length) {
    Token token;
    token.offset = static_cast<uint32_t>(start);
    token.length = static_cast<uint32_t>(length);
    token.line = static_cast<uint32_t>(line_);
    token.kind = kind;
    if (kind == TokenKind::End) file_.tokens.push_back(token);
    return token;
  }

  Token Next(char c) {
    const std::size_t start = i_;
    TokenKind kind = TokenKind::Other;
    if (IsDigit(c) || (c == '.' && IsDigit(After(i_ + 1)))) {
      ScanNumber();
      kind = TokenKind::Number;
    } else if (IsNameStart(c)) {
      while (i_ < text_.size() && IsNamePart(text_[i_])) ++i_;
      kind = TokenKind::Name;
    } else if (c == '#' && IsNameStart(After(i_ + 1))) {
      ++i_;
      while (i_ < text_.size() && IsNamePart(text_[i_])) ++i_;
      return Push(TokenKind::Directive, start + 1, i_ - start - 1);
    } else if (c == '"') {
      const int64_t firstLine = line_;
      ScanString();
      const std::size_t end = i_ > start + 1 && text_[i_ - 1] == '"' ? i_ - 1 : i_;
      Token token = Push(TokenKind::String, start + 1, end - start - 1);
      token.line = static_cast<uint32_t>(firstLine);
      return token;
    } else {
      ++i_;
      if (kSymbols.find(c) != std::string_view::npos) kind = TokenKind::Symbol;
    }
    return Push(kind, start, i_ - start);
  }

  // Digits, a point and digits, and an exponent only when digits follow it.
  void ScanNumber() {
    while (i_ < text_.size() && IsDigit(text_[i_])) ++i_;
    if (After(i_) == '.') {
      ++i_;
      while (i_ < text_.size() && IsDigit(text_[i_])) ++i_;
    }
    if (After(i_) == 'e' || After(i_) == 'E') {
      std::size_t j = i_ + 1;
      if (After(j) == '+' || After(j) == '-') ++j;
      if (IsDigit(After(j))) {
        i_ = j;
        while (i_ < text_.size() && IsDigit(text_[i_])) ++i_;
      }
    }
  }

  // A string runs to its closing quote, across lines; a backslash keeps the
  // next byte in.
  void ScanString() {
    ++i_;
    while (i_ < text_.size() && text_[i_] != '"') {
      if (text_[i_] == '\\' && i_ + 1 < text_.size()) ++i_;
      if (text_[i_] == '\n') ++line_;
      ++i_;
    }
    if (i_ < text_.size()) ++i_;
  }

  SourceFile& file_;
  std::string_view text_;
  std::size_t i_;
  int64_t line_;
};

}  // namespace

void Tokenize(SourceFile& file) {
  while (!file.scanned) Scanner(file).Run(SIZE_MAX / 2);
}

bool HasToken(SourceFile& file, std::size_t index) {
  while (index >= file.tokens.size() && !file.scanned) Scanner(file).Run(kBatch);
  return index < file.tokens.size();
}

}  // namespace tintdeck::povray
