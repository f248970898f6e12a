// The compiler follows the expression reader's grammar and precedence, step
// for step, and gives up wherever the reader would meet anything but floats:
// a string, a vector, a colour keyword, an index or a component, a call of a
// macro or of a user function, a directive.
#include "loading/povray_reader/float_code.hpp"

#include <algorithm>

#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {
namespace {

// Translates one expression made of floats alone into a flat list of steps for a stack machine;
// nothing is evaluated. CompileFloat runs a FloatCompiler over the tokens from at up to limit.
// Each grammar method compiles its operands first and then calls Emit, so the steps stand in
// postfix order, and Emit tracks how many values the stack will hold. Whatever does not fit throws
// GiveUp, which CompileFloat turns into an empty result; names met until then stay interned in
// words.
constexpr std::size_t kLongestNumber = 255;
// Deeper than this, the reader's own nesting bound is left to decide.
constexpr int kDeepest = 40;
constexpr std::size_t kMostSteps = 4096;

struct GiveUp {};

class FloatCompiler {
 public:
  FloatCompiler(const SourceFile& file, Words& words, uint32_t at, uint32_t limit)
      : file_(file), words_(words), at_(at), limit_(limit) {}

  FloatCode Compile() {
    const uint32_t start = at_;
    Expression();
    FloatCode code;
    code.steps = std::move(steps_);
    code.end = at_;
    code.deepest = deepest_;
    // Each token passed costs 1, plus the bytes from its start to the next token's in whole
    // multiples of kScannedBytesPerStep. The last round looks at token at_, the first one not
    // consumed, so the file must have a token there.
    for (uint32_t i = start; i < at_; ++i) {
      code.work += 1 + (file_.At(i + 1).offset - file_.At(i).offset) / kScannedBytesPerStep;
    }
    return code;
  }

 private:
  Token Peek() const {
    // At the limit a default Token stands for the end, and Take gives up on it.
    if (at_ >= limit_) return Token{};
    return file_.At(at_);
  }
  bool PeekSymbol(char c) const {
    const Token token = Peek();
    return token.kind == TokenKind::Symbol && file_.text[token.offset] == c;
  }
  Token Take() {
    const Token token = Peek();
    if (token.kind == TokenKind::End) throw GiveUp{};
    ++at_;
    return token;
  }
  void Expect(char c) {
    if (!PeekSymbol(c)) throw GiveUp{};
    ++at_;
  }

  void Emit(FloatStep::Op op, int popped, int pushed) {
    if (steps_.size() >= kMostSteps) throw GiveUp{};
    FloatStep step;
    step.op = op;
    steps_.push_back(step);
    // 1 + 2 * 3 pushes three constants, so held_ and deepest_ reach 3; Multiply and Add then bring
    // held_ to 2 and to 1, the one value a whole expression leaves.
    held_ += pushed - popped;
    deepest_ = std::max(deepest_, held_);
  }
  // Good only until the next Emit, which may move the steps.
  FloatStep& Last() { return steps_.back(); }

  struct Level {
    int& depth;
    explicit Level(int& d) : depth(d) {
      // When this throws, the destructor does not run and depth stays one too high, which no
      // longer matters as the compile ends there.
      if (++depth > kDeepest) throw GiveUp{};
    }
    ~Level() { --depth; }
  };

  void Expression() {
    const Level level(depth_);
    Logical();
    if (PeekSymbol('?')) {
      ++at_;
      Expression();
      Expect(':');
      Expression();
      // Choose pops the condition and both values, so both have been worked out by then and a
      // rand() in either is drawn, as in the reader.
      Emit(FloatStep::Op::Choose, 3, 1);
    }
  }

  void Logical() {
    Comparison();
    while (PeekSymbol('&') || PeekSymbol('|')) {
      const bool both = PeekSymbol('&');
      ++at_;
      Comparison();
      Emit(both ? FloatStep::Op::And : FloatStep::Op::Or, 2, 1);
    }
  }

  // Outside a vector, as every value compiled is.
  void Comparison() {
    Sum();
    for (;;) {
      char op = 0;
      for (char c : {'<', '=', '!', '>'}) {
        if (PeekSymbol(c)) op = c;
      }
      if (op == 0) return;
      ++at_;
      bool orEqual = false;
      if (op == '!') {
        Expect('=');
      } else if (op != '=' && PeekSymbol('=')) {
        ++at_;
        orEqual = true;
      }
      Sum();
      switch (op) {
        case '<':
          Emit(orEqual ? FloatStep::Op::LessOrEqual : FloatStep::Op::Less, 2, 1);
          break;
        case '>':
          Emit(orEqual ? FloatStep::Op::GreaterOrEqual : FloatStep::Op::Greater, 2, 1);
          break;
        case '=':
          Emit(FloatStep::Op::Equal, 2, 1);
          break;
        default:
          Emit(FloatStep::Op::NotEqual, 2, 1);
      }
    }
  }

  void Sum() {
    Product();
    while (PeekSymbol('+') || PeekSymbol('-')) {
      const bool add = PeekSymbol('+');
      ++at_;
      Product();
      Emit(add ? FloatStep::Op::Add : FloatStep::Op::Subtract, 2, 1);
    }
  }

  void Product() {
    Unary();
    while (PeekSymbol('*') || PeekSymbol('/')) {
      const bool multiply = PeekSymbol('*');
      ++at_;
      Unary();
      Emit(multiply ? FloatStep::Op::Multiply : FloatStep::Op::Divide, 2, 1);
    }
  }

  void Unary() {
    bool negative = false;
    int nots = 0;
    for (;;) {
      if (PeekSymbol('+') || PeekSymbol('-')) {
        negative ^= PeekSymbol('-');
        ++at_;
      } else if (PeekSymbol('!')) {
        ++at_;
        ++nots;
        if (nots > 2) nots -= 2;
      } else {
        break;
      }
    }
    Factor();
    // A component or an index after a float is the reader's to refuse.
    if (PeekSymbol('.') || PeekSymbol('[')) throw GiveUp{};
    // Negate goes before Not, as in the reader, so that -!0 is 1 in both. The count kept in
    // constant is 1 to invert, or 2 to give the bare truth.
    if (negative) Emit(FloatStep::Op::Negate, 1, 1);
    if (nots > 0) {
      Emit(FloatStep::Op::Not, 1, 1);
      Last().constant = nots;
    }
  }

  void Factor() {
    const Token token = Take();
    if (token.kind == TokenKind::Number) {
      if (token.length > kLongestNumber) throw GiveUp{};
      Emit(FloatStep::Op::Constant, 0, 1);
      Last().constant = ParseNumber(file_.Text(token));
      return;
    }
    if (token.kind == TokenKind::Name) {
      Named(token);
      return;
    }
    if (token.kind == TokenKind::Symbol && file_.text[token.offset] == '(') {
      Expression();
      Expect(')');
      return;
    }
    throw GiveUp{};
  }

  void Named(const Token& token) {
    const WordId word = words_.Intern(file_.Text(token));
    const WordInfo& info = words_.Info(word);
    if (!info.reserved) {
      // A name called, or indexed, is a macro's, a function's or an array's.
      if (PeekSymbol('(') || PeekSymbol('[')) throw GiveUp{};
      // The word alone is stored, with no look at what it names: whether that is a float can only
      // be found when the steps run.
      Emit(FloatStep::Op::Name, 0, 1);
      Last().name = word;
      return;
    }
    if (info.floatWord != nullptr) {
      // now depends on the moment it is read and version on the state of the reading, so neither
      // is frozen into a Constant.
      if (info.spelling == "now") throw GiveUp{};
      if (info.spelling == "version") {
        Emit(FloatStep::Op::Version, 0, 1);
      } else {
        Emit(FloatStep::Op::Constant, 0, 1);
        Last().constant = info.floatWord->value;
      }
      return;
    }
    if (info.function != nullptr) {
      Call(*info.function);
      return;
    }
    throw GiveUp{};
  }

  void Call(const FunctionWord& word) {
    const Function function = word.function;
    const bool minMax = function == Function::Min || function == Function::Max;
    // rand is let through although it has state, as it gets a step of its own; seed is left to the
    // reader.
    if (!IsFloatFunction(function) && !minMax && function != Function::Rand) throw GiveUp{};
    Expect('(');
    int count = 0;
    if (PeekSymbol(')')) {
      ++at_;
    } else {
      for (;;) {
        if (count == word.most) throw GiveUp{};
        Expression();
        ++count;
        if (PeekSymbol(')')) {
          ++at_;
          break;
        }
        Expect(',');
      }
    }
    if (count < word.fewest) throw GiveUp{};
    if (function == Function::Rand) {
      Emit(FloatStep::Op::Rand, 1, 1);
    } else if (minMax) {
      Emit(function == Function::Min ? FloatStep::Op::Least : FloatStep::Op::Most, count, 1);
    } else {
      Emit(FloatStep::Op::Function, count, 1);
      Last().function = function;
    }
    // The cast loses nothing: each argument emits at least one step, so count is at most
    // kMostSteps, 4096.
    Last().count = static_cast<uint16_t>(count);
  }

  const SourceFile& file_;
  Words& words_;
  uint32_t at_;
  uint32_t limit_;
  std::vector<FloatStep> steps_;
  int held_ = 0;
  int deepest_ = 0;
  int depth_ = 0;
};

}  // namespace

std::optional<FloatCode> CompileFloat(const SourceFile& file, Words& words, uint32_t at,
                                      uint32_t limit) {
  try {
    return FloatCompiler(file, words, at, limit).Compile();
  } catch (const GiveUp&) {
    // An empty result is no error in the file: at was passed by value, so the caller's position is
    // unmoved and the tokens can still be read the other way.
    return std::nullopt;
  }
}

}  // namespace tintdeck::povray
