// The words a reading has met, each spelled once: a name or a directive is
// looked up by its spelling the first time its token is taken, and by its
// number from then on, with what the language makes of it worked out once.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loading/povray_reader/tokens.hpp"

namespace tintdeck::povray {

struct ColourVectorWord;
struct ComponentWord;
struct FloatWord;
struct AxisWord;
struct FunctionWord;

enum class DirectiveWord : uint8_t {
  None,
  Declare,
  Local,
  Undef,
  If,
  Ifdef,
  Ifndef,
  Else,
  Elseif,
  End,
  While,
  For,
  Switch,
  Case,
  Range,
  Break,
  Macro,
  Include,
  Version,
  Debug,
  Warning,
  Default,
  Error,
};

// What a spelling means to expressions and directives.
struct WordInfo {
  std::string_view spelling;
  const ColourVectorWord* colourVector = nullptr;
  const ComponentWord* component = nullptr;
  const FloatWord* floatWord = nullptr;
  const AxisWord* axis = nullptr;
  const FunctionWord* function = nullptr;
  bool colourKeyword = false;  // color, colour, rgb and its kin, red and the components
  bool colourWord = false;     // color or colour alone
  bool reserved = false;       // none of these can be declared or passed by name
  DirectiveWord directive = DirectiveWord::None;
  bool opensBlock = false;  // as a directive
};

class Words {
 public:
  Words();
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;

  WordId Intern(std::string_view spelling);
  // 0 when the spelling was never met.
  WordId Find(std::string_view spelling) const;
  const WordInfo& Info(WordId word) const { return infos_[word]; }
  std::string_view Spelling(WordId word) const { return spellings_[word]; }

 private:
  struct Hash {
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::vector<WordInfo> infos_;        // 0 stands for no word
  std::deque<std::string> spellings_;  // where the table's keys point, never moved
  std::unordered_map<std::string_view, WordId, Hash> ids_;
};

}  // namespace tintdeck::povray
