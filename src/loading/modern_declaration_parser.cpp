// A declaration is a line that starts with #declare or #local, a name, '=',
// an expression, an optional ';' and nothing else but a comment. Lines inside
// a macro are its body, not declarations: #if, #ifdef, #ifndef, #while, #for,
// #switch and #macro open blocks that #end closes, so the match nests.
// Conditions are not evaluated; every declaration outside a macro counts.
#include "loading/modern_declaration_parser.hpp"

#include <array>
#include <utility>

#include "services/text_file/failures.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck {
namespace {

constexpr std::array<std::string_view, 7> kBlockOpeners = {"if",  "ifdef",  "ifndef", "while",
                                                           "for", "switch", "macro"};

bool OpensBlock(std::string_view directive) {
  for (std::string_view opener : kBlockOpeners) {
    if (directive == opener) return true;
  }
  return false;
}

bool StartsDeclaration(const std::vector<Token>& tokens) {
  const Token& first = tokens.front();
  return first.Is(TokenKind::Directive, "declare") || first.Is(TokenKind::Directive, "local");
}

// `deprecated`, `once` and a message between the directive and the name
// only make the renderer warn when the name is used.
std::size_t NameAt(const std::vector<Token>& tokens) {
  std::size_t at = 1;
  if (!tokens[at].Is(TokenKind::Name, "deprecated")) return at;
  ++at;
  if (tokens[at].Is(TokenKind::Name, "once")) ++at;
  if (tokens[at].kind == TokenKind::String) ++at;
  return at;
}

}  // namespace

std::optional<ParseResult> ModernDeclarationParser::ParseLine(std::string_view line) {
  ++line_;
  const bool inMacro = openMacros_ > 0;
  const std::vector<Token> tokens = TokenizeLine(line, commentDepth_);
  std::optional<ParseResult> result;
  if (!inMacro && StartsDeclaration(tokens)) result = Declare(tokens);
  FollowBlocks(tokens);
  return result;
}

std::optional<ParseResult> ModernDeclarationParser::Declare(const std::vector<Token>& tokens) {
  std::size_t at = NameAt(tokens);
  const Token& nameToken = tokens[at];
  if (nameToken.kind != TokenKind::Name) {
    Skip({}, "no name after #" + std::string(tokens[0].text));
    return std::nullopt;
  }
  std::string name(nameToken.text);
  if (IsReservedWord(name)) {
    Skip(std::move(name), "a keyword of the language, not a name");
    return std::nullopt;
  }
  if (!tokens[++at].IsSymbol('=')) {
    Skip(std::move(name), "no '=' after the name");
    return std::nullopt;
  }
  ++at;
  ModernValue value;
  try {
    value = ReadExpression(tokens, at, names_);
  } catch (const NoValue& noValue) {
    Skip(std::move(name), noValue.why);
    return std::nullopt;
  }
  if (tokens[at].IsSymbol(';')) ++at;
  if (tokens[at].kind != TokenKind::End) {
    Skip(std::move(name),
         "more after the declaration, at column " + std::to_string(tokens[at].column));
    return std::nullopt;
  }
  // Floats and vectors are remembered: a later colour may be made of them.
  if (names_.size() == mostNames_ && !names_.contains(name)) Fail(kOutOfMemory);
  names_.insert_or_assign(name, value);
  if (value.terms == 1) {
    Skip(std::move(name), "a float, not a colour");
    return std::nullopt;
  }
  if (value.terms < 5) {
    Skip(std::move(name), "a vector, not a colour");
    return std::nullopt;
  }
  // Stored in single precision one after the other, as the specified parser does.
  const float red = ToSingle(value.c[0]);
  const float green = ToSingle(value.c[1]);
  const float blue = ToSingle(value.c[2]);
  const float filter = ToSingle(value.c[3]);
  const float transmit = ToSingle(value.c[4]);
  ++loaded_;
  ParseResult result = CandidateColor(std::move(name), red, green, blue, filter);
  result.transmit = transmit;
  result.file = file_;
  result.line = line_;
  return result;
}

void ModernDeclarationParser::Skip(std::string name, std::string why) {
  ++skipped_;
  lastSkipped_ = {line_, std::move(name), std::move(why)};
  if (firstSkipped_.size() < kNamedSkips) firstSkipped_.push_back(lastSkipped_);
}

void ModernDeclarationParser::FollowBlocks(const std::vector<Token>& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.kind != TokenKind::Directive) continue;
    if (OpensBlock(token.text)) {
      const bool macro = token.text == "macro";
      openBlocks_.push_back(macro);
      openMacros_ += macro ? 1 : 0;
    } else if (token.text == "end") {
      // An #end with nothing open is passed over like any other directive.
      if (openBlocks_.empty()) continue;
      openMacros_ -= openBlocks_.back() ? 1 : 0;
      openBlocks_.pop_back();
    } else if (token.text == "undef" && openMacros_ == 0 && tokens[i + 1].kind == TokenKind::Name) {
      const auto found = names_.find(tokens[i + 1].text);
      if (found != names_.end()) names_.erase(found);
    }
  }
}

std::string ModernDeclarationParser::Summary() const {
  std::string summary =
      std::to_string(loaded_) +
      (loaded_ == 1 ? " declaration loaded, " : " declarations loaded, ") +
      std::to_string(skipped_) +
      (skipped_ == 1 ? " declaration-like line skipped" : " declaration-like lines skipped");
  if (skipped_ == 0) return summary;
  summary += " (";
  for (std::size_t i = 0; i < firstSkipped_.size(); ++i) {
    const SkippedDeclaration& skip = firstSkipped_[i];
    if (i > 0) summary += "; ";
    summary += "line " + std::to_string(skip.line);
    if (!skip.name.empty()) summary += " " + skip.name;
    summary += ": " + skip.why;
  }
  const int more = skipped_ - static_cast<int>(firstSkipped_.size());
  if (more > 0) summary += "; " + std::to_string(more) + " more";
  return summary + ")";
}

}  // namespace tintdeck
