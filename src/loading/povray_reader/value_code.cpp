// The compiler follows the expression reader's grammar and precedence, step
// for step, over the same tokens the reader would take: a macro's body is
// read where the macro is called, and ends as soon as a look goes past it.
// It gives up wherever the reader would meet anything else: a string, a
// colour keyword, an index or a component, a user function, a directive.
#include "loading/povray_reader/value_code.hpp"

#include <algorithm>

#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {
namespace {

// Compiles one value into postfix steps by recursive descent: each grammar method reads its
// operands through the methods below it, then emits the step that joins them. Tokens come from a
// stack of inputs, the value's own file at the bottom and the macro bodies being read above it, so
// a macro is compiled in place at each call. Emit follows how many values would be held, to give
// the depth the code needs. Whatever cannot be compiled throws GiveUp, which CompileValue turns
// into an empty result.
constexpr std::size_t kLongestNumber = 255;
// Deeper than these, the reader's own bounds are left to decide.
constexpr int kDeepest = 40;
constexpr int kDeepestCalls = 8;
// A body is compiled again at each call, so short macros that call one another twice could double
// the code at every level; this bounds the total.
constexpr std::size_t kMostSteps = 4096;

// Carries no message, since it is no error in the scene: it only drops the half-built code.
struct GiveUp {};

}  // namespace

// Good for one value only: Compile moves the code out, and after a GiveUp the counters are left as
// they stood.
class ValueCompiler {
 public:
  ValueCompiler(Interpreter& in, std::size_t file, uint32_t at, uint32_t limit) : in_(in) {
    inputs_.push_back(Input{in.sources_[file].get(), at, limit, nullptr, 0});
  }

  ValueCode Compile() {
    Expression();
    // The value ends in the file or macro it starts in.
    if (inputs_.size() != 1) throw GiveUp{};
    // The look that ended the expression has already closed any finished body, so this is the
    // index of the first token after the value.
    code_.end = inputs_.front().at;
    code_.deepest = deepest_;
    FindFloatsOnly();
    return std::move(code_);
  }

  // Whose other terms each value held would carry, step by step: a name's,
  // or none; a choice or a vector leaves the code to run on values.
  void FindFloatsOnly() {
    using Op = ValueStep::Op;
    // Mirrors the value stack, with a name's word or 0 in place of each value.
    std::vector<WordId> carried;
    for (const ValueStep& step : code_.steps) {
      switch (step.op) {
        case Op::Name:
          carried.push_back(step.name);
          break;
        case Op::Negate:
        case Op::Not:
          break;
        case Op::Constant:
        case Op::Version:
          carried.push_back(0);
          break;
        case Op::Function:
        case Op::Least:
        case Op::Most:
        case Op::Rand:
          // A function's result carries nothing, whatever its arguments carried.
          carried.resize(carried.size() - step.count);
          carried.push_back(0);
          break;
        case Op::Vector:
        case Op::Local:
        case Op::SetLocal:
        case Op::Choose:
          return;
        default:
          // The remaining steps take two values and the left one's terms stay: a + 2 carries a,
          // while 2 + a carries none.
          carried.pop_back();
      }
    }
    code_.floatsOnly = carried.size() == 1;
    if (code_.floatsOnly) code_.otherTerms = carried.front();
  }

 private:
  // The tokens from at up to, but not including, limit are still to be read.
  struct Input {
    const SourceFile* file;
    uint32_t at;
    uint32_t limit;
    const MacroDefinition* macro;  // the body being read, or none
    int firstLocal;                // its parameters' places
  };

  // A look past a macro's body ends it; past the value's own file or macro
  // there is nothing.
  Token Peek() {
    // A loop, because several bodies can end at once when the last word of one was a call of
    // another.
    for (;;) {
      Input& input = inputs_.back();
      if (input.at < input.limit) {
        const Token token = input.file->At(input.at);
        if (token.kind != TokenKind::End) return token;
      }
      if (input.macro == nullptr) return Token{};
      inputs_.pop_back();
    }
  }
  // The input is looked up only after Peek, which may have closed the one that was on top.
  bool PeekSymbol(char c) {
    const Token token = Peek();
    return token.kind == TokenKind::Symbol && inputs_.back().file->text[token.offset] == c;
  }
  Token Take() {
    const Token token = Peek();
    if (token.kind == TokenKind::End) throw GiveUp{};
    Input& input = inputs_.back();
    const SourceFile& file = *input.file;
    // The distance to the next token's start counts too, so a word followed by a long comment
    // costs more than one step.
    code_.work += 1 + (file.At(input.at + 1).offset - token.offset) / kScannedBytesPerStep;
    ++input.at;
    return token;
  }
  void Expect(char c) {
    if (!PeekSymbol(c)) throw GiveUp{};
    Take();
  }

  // For 1 + 2 * 3 the values held go 1, 2, 3, then 2 and 1 as the operators join them, so the
  // deepest is 3. The caller fills in the returned step before emitting another.
  ValueStep& Emit(ValueStep::Op op, int popped, int pushed) {
    if (code_.steps.size() >= kMostSteps) throw GiveUp{};
    held_ += pushed - popped;
    deepest_ = std::max(deepest_, held_);
    code_.steps.emplace_back();
    code_.steps.back().op = op;
    return code_.steps.back();
  }

  // Counts nested expressions for as long as it lives: parentheses, vector terms, arguments and
  // the branches of a choice. The deepest reached is kept in the code's levels.
  struct Level {
    int& depth;
    Level(int& d, int& deepest) : depth(d) {
      if (++depth > kDeepest) throw GiveUp{};
      deepest = std::max(deepest, depth);
    }
    ~Level() { --depth; }
  };

  void Expression() {
    const Level level(depth_, code_.levels);
    Logical();
    if (PeekSymbol('?')) {
      Take();
      Expression();
      Expect(':');
      Expression();
      // The condition and both branches are compiled ahead of this step, which takes all three
      // values, so no jump is needed.
      Emit(ValueStep::Op::Choose, 3, 1);
    }
  }

  // Both operators have one precedence and group from the left: 1 | 0 & 0 is (1 | 0) & 0, which is
  // 0.
  void Logical() {
    Comparison();
    while (PeekSymbol('&') || PeekSymbol('|')) {
      const bool both = PeekSymbol('&');
      Take();
      Comparison();
      Emit(both ? ValueStep::Op::And : ValueStep::Op::Or, 2, 1);
    }
  }

  // Comparisons chain from the left on the 1 or 0 before them: 3 > 2 > 1 compares 1 with 1 and
  // gives 0. The two-character operators arrive as two symbols, so the = is looked for separately.
  void Comparison() {
    Sum();
    for (;;) {
      char op = 0;
      for (char c : {'<', '=', '!'}) {
        if (PeekSymbol(c)) op = c;
      }
      // Directly inside a vector > closes it, so it compares only within parentheses or arguments,
      // which clear the flag.
      if (PeekSymbol('>') && !inVector_) op = '>';
      if (op == 0) return;
      Take();
      bool orEqual = false;
      if (op == '!') {
        Expect('=');
      } else if (op != '=' && PeekSymbol('=')) {
        Take();
        orEqual = true;
      }
      Sum();
      using Op = ValueStep::Op;
      switch (op) {
        case '<':
          Emit(orEqual ? Op::LessOrEqual : Op::Less, 2, 1);
          break;
        case '>':
          Emit(orEqual ? Op::GreaterOrEqual : Op::Greater, 2, 1);
          break;
        case '=':
          Emit(Op::Equal, 2, 1);
          break;
        default:
          Emit(Op::NotEqual, 2, 1);
      }
    }
  }

  // The loop, rather than recursion, groups from the left: 10 - 4 - 3 is 3, not 9.
  void Sum() {
    Product();
    while (PeekSymbol('+') || PeekSymbol('-')) {
      const bool add = PeekSymbol('+');
      Take();
      Product();
      Emit(add ? ValueStep::Op::Add : ValueStep::Op::Subtract, 2, 1);
    }
  }

  void Product() {
    Unary();
    while (PeekSymbol('*') || PeekSymbol('/')) {
      const bool multiply = PeekSymbol('*');
      Take();
      Unary();
      Emit(multiply ? ValueStep::Op::Multiply : ValueStep::Op::Divide, 2, 1);
    }
  }

  void Unary() {
    bool negative = false;
    int nots = 0;
    for (;;) {
      if (PeekSymbol('+') || PeekSymbol('-')) {
        negative ^= PeekSymbol('-');
        Take();
      } else if (PeekSymbol('!')) {
        Take();
        ++nots;
        // Keeps the count at 1 or 2, so five nots become one. Two are not reduced to none but
        // still emit a step.
        if (nots > 2) nots -= 2;
      } else {
        break;
      }
    }
    Factor();
    // A component or an index is the reader's to read.
    if (PeekSymbol('.') || PeekSymbol('[')) throw GiveUp{};
    // Negate goes ahead of Not in whichever order the signs and nots were written.
    if (negative) Emit(ValueStep::Op::Negate, 1, 1);
    if (nots > 0) Emit(ValueStep::Op::Not, 1, 1).count = static_cast<uint16_t>(nots);
  }

  void Factor() {
    const Token token = Take();
    const SourceFile& file = *inputs_.back().file;
    if (token.kind == TokenKind::Number) {
      if (token.length > kLongestNumber) throw GiveUp{};
      Emit(ValueStep::Op::Constant, 0, 1).constant = ParseNumber(file.Text(token));
      return;
    }
    if (token.kind == TokenKind::Name) {
      Named(in_.words_.Intern(file.Text(token)));
      return;
    }
    if (token.kind != TokenKind::Symbol) throw GiveUp{};
    const char symbol = file.text[token.offset];
    if (symbol == '(') {
      // Parentheses make > a comparison again, until the enclosing vector's state is put back.
      const bool wasInVector = inVector_;
      inVector_ = false;
      Expression();
      inVector_ = wasInVector;
      Expect(')');
      return;
    }
    if (symbol == '<') {
      Vector();
      return;
    }
    throw GiveUp{};
  }

  void Vector() {
    const bool wasInVector = inVector_;
    inVector_ = true;
    int terms = 0;
    for (;;) {
      // A vector has two to five terms; a sixth, or a lone one, is given up.
      if (terms == 5) throw GiveUp{};
      Expression();
      ++terms;
      if (!PeekSymbol(',')) break;
      Take();
    }
    inVector_ = wasInVector;
    Expect('>');
    if (terms < 2) throw GiveUp{};
    Emit(ValueStep::Op::Vector, terms, 1).count = static_cast<uint16_t>(terms);
  }

  void Named(WordId word) {
    const WordInfo& info = in_.words_.Info(word);
    if (!info.reserved) {
      if (PeekSymbol('(')) {
        // The call's place is taken by the body: its first token is the factor.
        Call(word);
        // The body is not closed off as if in parentheses: with a body of 1 + 2, 2 * m() compiles
        // as 2 * 1 + 2 and gives 4, not 6.
        Factor();
        return;
      }
      if (PeekSymbol('[')) throw GiveUp{};
      // The innermost body is searched first, so its parameter hides one of the same name in a
      // macro further out.
      for (std::size_t i = inputs_.size(); i-- > 0;) {
        const MacroDefinition* macro = inputs_[i].macro;
        if (macro == nullptr) continue;
        const auto& parameters = macro->parameters;
        const auto found = std::find(parameters.begin(), parameters.end(), word);
        if (found != parameters.end()) {
          Emit(ValueStep::Op::Local, 0, 1).count =
              static_cast<uint16_t>(inputs_[i].firstLocal + (found - parameters.begin()));
          return;
        }
      }
      // Only the word is stored; the name's value is not looked up while compiling.
      Emit(ValueStep::Op::Name, 0, 1).name = word;
      return;
    }
    if (info.floatWord != nullptr) {
      // The clock moves now on and a #version directive can change version, so neither may be
      // frozen as a constant like the other float words.
      if (info.spelling == "now") throw GiveUp{};
      if (info.spelling == "version") {
        Emit(ValueStep::Op::Version, 0, 1);
      } else {
        Emit(ValueStep::Op::Constant, 0, 1).constant = info.floatWord->value;
      }
      return;
    }
    if (info.function != nullptr) {
      Function(*info.function);
      return;
    }
    throw GiveUp{};
  }

  // Each argument is read in the caller's place; a bare name stands for
  // the caller's name, which the body can only read, so its value is taken.
  void Call(WordId word) {
    // A parameter of a macro being read would hide the macro.
    for (const Input& input : inputs_) {
      if (input.macro == nullptr) continue;
      const auto& parameters = input.macro->parameters;
      if (std::find(parameters.begin(), parameters.end(), word) != parameters.end()) throw GiveUp{};
    }
    const Symbol* symbol = in_.names_.Find(word);
    if (symbol == nullptr || !symbol->macro) throw GiveUp{};
    const MacroDefinition* macro = symbol->macro.get();
    ++calls_;
    // Open bodies plus calls whose arguments are still being read. In f(g(1)) neither body is open
    // yet, but calls_ is 2 at g, so its depth is 2.
    const int depth = static_cast<int>(inputs_.size()) - 1 + calls_;
    if (depth > kDeepestCalls) throw GiveUp{};
    code_.callDepth = std::max(code_.callDepth, depth);
    for (const WordId parameter : macro->parameters) {
      code_.localBytes +=
          sizeof(Symbol) + sizeof(Reference) + 2 * in_.words_.Spelling(parameter).size();
    }
    // The steps copy this macro's body, so they hold only while the word still names this same
    // macro.
    code_.macros.emplace_back(word, macro);
    code_.work += kStepsPerCall;
    Expect('(');
    // Places are claimed before the arguments are compiled, so calls inside them get later ones:
    // in f(g(1), g(2)) f has 0 and 1, the first g 2 and the second 3.
    const int firstLocal = code_.locals;
    code_.locals += static_cast<int>(macro->parameters.size());
    std::size_t count = 0;
    if (PeekSymbol(')')) {
      Take();
    } else {
      for (;;) {
        if (count == macro->parameters.size()) throw GiveUp{};
        const bool wasInVector = inVector_;
        inVector_ = false;
        Expression();
        inVector_ = wasInVector;
        Emit(ValueStep::Op::SetLocal, 1, 0).count = static_cast<uint16_t>(firstLocal + count);
        ++count;
        if (PeekSymbol(')')) {
          Take();
          break;
        }
        Expect(',');
      }
    }
    if (count != macro->parameters.size()) throw GiveUp{};
    const SourceFile* body = in_.sources_[macro->file].get();
    // Opened only after the closing parenthesis is taken, so the arguments were read from the
    // caller and reading resumes there once the body ends.
    inputs_.push_back(Input{body, macro->bodyStart, macro->bodyEnd, macro, firstLocal});
    // The body is read by whatever reads on, as the call's value.
    --calls_;
  }

  void Function(const FunctionWord& word) {
    // Qualified because this method's own name hides the type.
    const povray::Function function = word.function;
    const bool minMax = function == Function::Min || function == Function::Max;
    if (!IsFloatFunction(function) && !minMax && function != Function::Rand) throw GiveUp{};
    Expect('(');
    const bool wasInVector = inVector_;
    inVector_ = false;
    int count = 0;
    if (PeekSymbol(')')) {
      Take();
    } else {
      for (;;) {
        // Checked before an argument is read, so one too many gives up at once; too few is found
        // after the closing parenthesis.
        if (count == word.most) throw GiveUp{};
        Expression();
        ++count;
        if (PeekSymbol(')')) {
          Take();
          break;
        }
        Expect(',');
      }
    }
    inVector_ = wasInVector;
    if (count < word.fewest) throw GiveUp{};
    using Op = ValueStep::Op;
    // Min and max have steps of their own, popping as many values as were written; rand always
    // counts as one popped and one pushed.
    ValueStep& step = function == Function::Rand ? Emit(Op::Rand, 1, 1)
                      : minMax ? Emit(function == Function::Min ? Op::Least : Op::Most, count, 1)
                               : Emit(Op::Function, count, 1);
    step.function = function;
    step.count = static_cast<uint16_t>(count);
  }

  Interpreter& in_;
  // Never empty: Peek leaves the bottom input, which has no macro, in place.
  std::vector<Input> inputs_;
  ValueCode code_;
  // Saved and put back around whatever changes it, so nested vectors and parentheses each see
  // their own state.
  bool inVector_ = false;
  int held_ = 0;
  int deepest_ = 0;
  int depth_ = 0;
  int calls_ = 0;
};

// An empty result means the value is left for the expression reader to read from the same place.
// Only GiveUp is caught; other exceptions pass through.
std::optional<ValueCode> CompileValue(Interpreter& in, std::size_t file, uint32_t at,
                                      uint32_t limit) {
  try {
    return ValueCompiler(in, file, at, limit).Compile();
  } catch (const GiveUp&) {
    return std::nullopt;
  }
}

}  // namespace tintdeck::povray
