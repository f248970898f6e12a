#include "hosts/web/command_words.hpp"

#include <utility>

namespace tintdeck {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What a backslash escapes inside double quotes; before anything else it stays.
bool EscapedInDoubleQuotes(char c) {
  return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

}  // namespace

std::optional<std::vector<std::string>> CommandWords(std::string_view program,
                                                     std::string_view line) {
  std::vector<std::string> words{std::string(program)};
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool escapes = c == '\\' && i + 1 < line.size() &&
                         (quote == 0 || (quote == '"' && EscapedInDoubleQuotes(line[i + 1])));
    if (escapes) {
      const char next = line[++i];
      // A backslash and a line end vanish, joining the two lines.
      if (next != '\n') {
        word += next;
        inWord = true;
      }
    } else if (quote != 0) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;  // '' is a word, empty
    } else if (IsBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote != 0) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace tintdeck
