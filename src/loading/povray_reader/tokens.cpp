// Tokens of POV-Ray's language. A number is only cut out here; its value
// comes from the program's number conversion. Counts run in 64 bits while a
// token is cut, and a file holds less than 2^32 bytes, so neither the line
// nor the comment depth can wrap.
#include "loading/povray_reader/tokens.hpp"

namespace tintdeck::povray {
namespace {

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

class Scanner {
 public:
  Scanner(const SourceFile& file, TextPlace place)
      : text_(file.text), i_(place.offset), line_(place.line) {}

  Token Next() {
    while (i_ < text_.size()) {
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
        return Cut(c);
      }
    }
    return Made(TokenKind::End, i_, 0, line_);
  }

  // Up to a directive, a name that may matter, or `end`.
  void PassOver(uint32_t end, const MacroShapes& shapes) {
    while (i_ < text_.size() && i_ < end) {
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
      } else if (c == '"') {
        ScanString();
      } else if (IsDigit(c) || (c == '.' && IsDigit(After(i_ + 1)))) {
        ScanNumber();
      } else if (IsNameStart(c)) {
        const std::size_t start = i_;
        while (i_ < text_.size() && IsNamePart(text_[i_])) ++i_;
        if (ShapeMayMatter(shapes, text_.substr(start, i_ - start))) {
          i_ = start;
          return;
        }
      } else if (c == '#' && IsNameStart(After(i_ + 1))) {
        return;
      } else {
        ++i_;
      }
    }
  }

  TextPlace Place() const { return {static_cast<uint32_t>(i_), static_cast<uint32_t>(line_)}; }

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

  static Token Made(TokenKind kind, std::size_t start, std::size_t length, int64_t line) {
    Token token;
    token.offset = static_cast<uint32_t>(start);
    token.length = static_cast<uint32_t>(length);
    token.line = static_cast<uint32_t>(line);
    token.kind = kind;
    return token;
  }

  Token Cut(char c) {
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
      return Made(TokenKind::Directive, start + 1, i_ - start - 1, line_);
    } else if (c == '"') {
      const int64_t firstLine = line_;
      ScanString();
      const std::size_t end = i_ > start + 1 && text_[i_ - 1] == '"' ? i_ - 1 : i_;
      return Made(TokenKind::String, start + 1, end - start - 1, firstLine);
    } else {
      ++i_;
      if (kSymbols.find(c) != std::string_view::npos) kind = TokenKind::Symbol;
    }
    return Made(kind, start, i_ - start, line_);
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

  std::string_view text_;
  std::size_t i_;
  int64_t line_;
};

}  // namespace

bool ShapeMayMatter(const MacroShapes& shapes, std::string_view name) {
  return (shapes[name.size() % shapes.size()] >> (name[0] & 63) & 1) != 0;
}

void PassOverWords(const SourceFile& file, TextPlace& place, uint32_t end,
                   const MacroShapes& mayMatter) {
  Scanner scanner(file, place);
  scanner.PassOver(end, mayMatter);
  place = scanner.Place();
}

Token NextToken(const SourceFile& file, TextPlace& place) {
  Scanner scanner(file, place);
  const Token token = scanner.Next();
  place = scanner.Place();
  return token;
}

}  // namespace tintdeck::povray
