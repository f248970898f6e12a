// A word's meaning is worked out from the language's tables once, when its
// spelling is first met.
#include "loading/povray_reader/words.hpp"

#include <array>
#include <utility>

#include "loading/povray_reader/expression_words.hpp"

namespace tintdeck::povray {
namespace {

// Spellings stand without their #. The size must equal the number of rows: a larger one would
// still compile and leave entries with an empty name.
constexpr std::array<std::pair<std::string_view, DirectiveWord>, 22> kDirectives = {{
    {"declare", DirectiveWord::Declare}, {"local", DirectiveWord::Local},
    {"undef", DirectiveWord::Undef},     {"if", DirectiveWord::If},
    {"ifdef", DirectiveWord::Ifdef},     {"ifndef", DirectiveWord::Ifndef},
    {"else", DirectiveWord::Else},       {"elseif", DirectiveWord::Elseif},
    {"end", DirectiveWord::End},         {"while", DirectiveWord::While},
    {"for", DirectiveWord::For},         {"switch", DirectiveWord::Switch},
    {"case", DirectiveWord::Case},       {"range", DirectiveWord::Range},
    {"break", DirectiveWord::Break},     {"macro", DirectiveWord::Macro},
    {"include", DirectiveWord::Include}, {"version", DirectiveWord::Version},
    {"debug", DirectiveWord::Debug},     {"warning", DirectiveWord::Warning},
    {"default", DirectiveWord::Default}, {"error", DirectiveWord::Error},
}};

// The result keeps a view of the spelling, not a copy, so the characters passed in must outlive
// it; Intern passes its own stored string.
WordInfo InfoOf(std::string_view spelling) {
  WordInfo info;
  info.spelling = spelling;
  info.colourVector = FindColourVectorWord(spelling);
  info.component = FindComponentWord(spelling);
  info.floatWord = FindFloatWord(spelling);
  info.axis = FindAxisWord(spelling);
  info.function = FindFunctionWord(spelling);
  info.colourWord = spelling == "color" || spelling == "colour";
  info.colourKeyword = IsColourKeyword(spelling);
  info.reserved = IsExpressionWord(spelling);
  // The names in the table differ, so at most one row matches; a word that matches none keeps
  // DirectiveWord::None.
  for (const auto& [name, directive] : kDirectives) {
    if (name == spelling) info.directive = directive;
  }
  const DirectiveWord d = info.directive;
  // The directives that need an #end of their own. Else, elseif, case and range only divide a
  // block already open, so counting them would upset the pairing with #end.
  info.opensBlock = d == DirectiveWord::If || d == DirectiveWord::Ifdef ||
                    d == DirectiveWord::Ifndef || d == DirectiveWord::While ||
                    d == DirectiveWord::For || d == DirectiveWord::Switch ||
                    d == DirectiveWord::Macro;
  return info;
}

}  // namespace

// Entry 0 is filled in both lists, so the first word met gets 1 and 0 stays free to mean no word.
Words::Words() {
  infos_.emplace_back();
  spellings_.emplace_back();
}

WordId Words::Intern(std::string_view spelling) {
  if (const auto found = ids_.find(spelling); found != ids_.end()) return found->second;
  const auto id = static_cast<WordId>(infos_.size());
  // The copy comes first because the info and the key are both views of it. A deque leaves its
  // strings in place as it grows at the end; a vector would move them, and short strings'
  // characters with them.
  spellings_.emplace_back(spelling);
  infos_.push_back(InfoOf(spellings_.back()));
  ids_.emplace(spellings_.back(), id);
  return id;
}

// Looks without adding, so asking after an unknown spelling does not use up a number.
WordId Words::Find(std::string_view spelling) const {
  const auto found = ids_.find(spelling);
  return found == ids_.end() ? 0 : found->second;
}

}  // namespace tintdeck::povray
