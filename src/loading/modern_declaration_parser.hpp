// Today's colour declarations, read line by line: `#declare Name = expression;`
// with rgb, srgb, color, vectors, names declared earlier and arithmetic. The
// result is handed on exactly as the specified parser's is.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "loading/declaration_parser.hpp"
#include "loading/modern_expression.hpp"

namespace tintdeck {

struct SkippedDeclaration {
  int line;          // from 1
  std::string name;  // empty when the line has none
  std::string why;
};

class ModernDeclarationParser {
 public:
  // Names are remembered for later declarations up to this many; one more
  // fails with 7 (out of memory), so no file can make the table grow without
  // bound.
  static constexpr std::size_t kMostNames = 1'000'000;

  // `file` is the name the file was opened by, handed on with each colour.
  explicit ModernDeclarationParser(std::size_t mostNames = kMostNames, std::string file = {})
      : mostNames_(mostNames), file_(std::move(file)) {}

  // The next line of the file. Nothing when it gives no colour: not a
  // declaration, inside a macro or a comment, or a declaration of something
  // else (noted as skipped). May fail with 5 or 6, as the specified parser
  // does, or with 7.
  std::optional<ParseResult> ParseLine(std::string_view line);

  int Loaded() const { return loaded_; }
  int Skipped() const { return skipped_; }
  const std::vector<SkippedDeclaration>& FirstSkipped() const { return firstSkipped_; }
  const SkippedDeclaration& LastSkipped() const { return lastSkipped_; }

  // One line: how many declarations were loaded, how many declaration lines
  // were skipped, the first few of them and why.
  std::string Summary() const;

  static constexpr std::size_t kNamedSkips = 3;

 private:
  std::optional<ParseResult> Declare(const std::vector<Token>& tokens);
  void Skip(std::string name, std::string why);
  void FollowBlocks(const std::vector<Token>& tokens);

  ModernNames names_;
  std::size_t mostNames_;
  std::string file_;
  int commentDepth_ = 0;
  std::vector<bool> openBlocks_;  // true for a macro
  int openMacros_ = 0;
  int line_ = 0;
  int loaded_ = 0;
  int skipped_ = 0;
  std::vector<SkippedDeclaration> firstSkipped_;
  SkippedDeclaration lastSkipped_{};
};

}  // namespace tintdeck
