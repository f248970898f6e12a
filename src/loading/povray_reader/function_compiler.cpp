// The function language, read from the token stream (so macros and
// directives in a body run as anywhere): from loosest, |, then &, then the
// comparisons, then + and -, then * and /, then the signs. It has no ? :,
// no ! and no vectors; a name of the scene must hold a float or a function.
// A function of a pigment, a pattern, a spline or the renderer's internal
// functions is read through and kept as one that is not modelled.
#include <algorithm>
#include <array>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"
#include "loading/povray_reader/user_functions.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {
namespace {

// A body longer than this many tokens is refused rather than held.
constexpr std::size_t kMostBodyTokens = std::size_t{1} << 20;

// What a body may begin with that makes it more than a float function.
constexpr std::array<std::string_view, 6> kUnmodelled = {"pigment",   "pattern",  "spline",
                                                         "transform", "internal", "image_map"};

// The built-in functions of the machine, with the values they take.
bool IsMachineFunction(Function function) {
  return function <= Function::Tanh;
}

}  // namespace

class FunctionCompiler {
 public:
  using Names = std::vector<std::pair<std::string, int32_t>>;  // and their slots
  FunctionCompiler(Interpreter& in, UserFunction& function, Names parameters, bool aliases,
                   const std::vector<Tok>& body)
      : in_(in), f_(function), names_(std::move(parameters)), aliases_(aliases), body_(body) {}

  // The body between its braces; true when it is a float function.
  bool Body() {
    f_.parameters = static_cast<int>(names_.size());
    f_.slots = f_.parameters;
    const Tok& first = Look();
    for (std::string_view word : kUnmodelled) {
      if (first.Is(TokenKind::Name, word)) {
        f_.unmodelled = word == "internal" ? "one of the renderer's internal functions"
                                           : "a function of a " + std::string(word);
        return false;
      }
    }
    Or();
    if (at_ < body_.size()) Refuse("unexpected ", Shown(Look().Text()), " in a function");
    return true;
  }

 private:
  void Emit(FunctionStep step) { f_.steps.push_back(step); }
  void EmitBinary(char symbol) {
    FunctionStep step;
    step.op = FunctionStep::Op::Binary;
    step.symbol = symbol;
    Emit(step);
  }

  void Or() {
    const ExpressionLevel level(in_.expressionDepth_);
    And();
    while (Look().IsSymbol('|')) {
      Take();
      And();
      EmitBinary('|');
    }
  }

  void And() {
    Comparison();
    while (Look().IsSymbol('&')) {
      Take();
      Comparison();
      EmitBinary('&');
    }
  }

  void Comparison() {
    Sum();
    for (;;) {
      const Tok& next = Look();
      char op = 0;
      if (next.IsSymbol('<') || next.IsSymbol('>') || next.IsSymbol('=') || next.IsSymbol('!')) {
        op = next.Text()[0];
      }
      if (op == 0) return;
      Take();
      if (op == '!') {
        if (!Take().IsSymbol('=')) Refuse("no '=' after '!' in a function");
      } else if (op != '=' && Look().IsSymbol('=')) {
        Take();
        op = op == '<' ? 'l' : 'g';
      }
      Sum();
      EmitBinary(op);
    }
  }

  void Sum() {
    Product();
    while (Look().IsSymbol('+') || Look().IsSymbol('-')) {
      const char op = Take().Text()[0];
      Product();
      EmitBinary(op);
    }
  }

  void Product() {
    Unary();
    while (Look().IsSymbol('*') || Look().IsSymbol('/')) {
      const char op = Take().Text()[0];
      const std::size_t divisor = f_.steps.size();
      Unary();
      // The renderer refuses a division by a written zero.
      if (op == '/' && f_.steps.size() == divisor + 1 &&
          f_.steps[divisor].op == FunctionStep::Op::Constant && f_.steps[divisor].value == 0) {
        Refuse("a division by zero");
      }
      EmitBinary(op);
    }
  }

  // One sign at most: the renderer refuses "--a".
  void Unary() {
    bool negative = false;
    if (Look().IsSymbol('+') || Look().IsSymbol('-')) {
      negative = Take().Text()[0] == '-';
      if (Look().IsSymbol('+') || Look().IsSymbol('-')) {
        Refuse("two signs in a row in a function");
      }
    }
    Operand();
    if (negative) {
      FunctionStep step;
      step.op = FunctionStep::Op::Negate;
      Emit(step);
    }
  }

  void Constant(double value) {
    FunctionStep step;
    step.value = value;
    Emit(step);
  }

  void Operand() {
    const Tok tok = Take();
    if (tok.Is(TokenKind::Number)) {
      if (tok.Text().size() > 255) Refuse("a number too long to read");
      Constant(ParseNumber(tok.Text()));
      return;
    }
    if (tok.IsSymbol('(')) {
      Or();
      Expect(')');
      return;
    }
    if (!tok.Is(TokenKind::Name)) Refuse("unexpected ", Shown(tok.Text()), " in a function");
    Named(tok.Text());
  }

  void Named(std::string_view name) {
    // The innermost counter or parameter of that name.
    for (std::size_t i = names_.size(); i-- > 0;) {
      if (names_[i].first == name) return Slot(names_[i].second);
    }
    if (aliases_ && (name == "u" || name == "v")) return Slot(name == "u" ? 0 : 1);
    if (name == "x" || name == "y" || name == "z" || name == "u" || name == "v") {
      return Constant(0);
    }
    if (name == "sum" || name == "prod") return Loop(name == "prod");
    if (const FunctionWord* word = FindFunctionWord(name)) {
      if (!IsMachineFunction(word->function)) {
        Refuse(Shown(name), " is not a function of the function language");
      }
      return Call(word->name, word->fewest == 1 && word->most > 1 ? 2 : word->fewest, word->most,
                  [&](FunctionStep& step) {
                    step.op = FunctionStep::Op::Builtin;
                    step.builtin = word->function;
                  });
    }
    if (name == "pi" || name == "clock" || name == "clock_delta" || name == "initial_clock" ||
        name == "final_clock" || name == "frame_number" || name == "clock_on") {
      return Constant(FindFloatWord(name)->value);
    }
    Symbol* symbol = in_.names_.Find(in_.words_.Find(name));
    if (symbol != nullptr && symbol->reference) {
      symbol = in_.names_.FindIn(symbol->reference->scope, symbol->reference->name);
    }
    if (symbol == nullptr) Refuse("unknown name ", Shown(name), " in a function");
    if (const std::shared_ptr<const UserFunction> callee = in_.FunctionOf(symbol->value)) {
      if (!callee->unmodelled.empty()) f_.unmodelled = callee->unmodelled;
      f_.callDepth = std::max(f_.callDepth, callee->callDepth + 1);
      if (f_.callDepth > kMostCallDepth) {
        throw NoValue{"functions calling functions deeper than " + std::to_string(kMostCallDepth) +
                      " levels"};
      }
      f_.callees.push_back(callee);
      const int index = static_cast<int>(f_.callees.size() - 1);
      return Call(name, callee->parameters, callee->parameters, [&](FunctionStep& step) {
        step.op = FunctionStep::Op::Call;
        step.index = index;
      });
    }
    if (symbol->value.kind != ValueKind::Float) {
      Refuse(Shown(name), " is not a float, which a function needs");
    }
    Constant(symbol->value.c[0]);
  }

  void Slot(int32_t index) {
    FunctionStep step;
    step.op = FunctionStep::Op::Slot;
    step.index = index;
    Emit(step);
  }

  template <typename Finish>
  void Call(std::string_view name, int fewest, int most, Finish finish) {
    Expect('(');
    int count = 0;
    if (Look().IsSymbol(')')) {
      Take();
    } else {
      for (;;) {
        if (++count > most) Refuse("too many values for ", name);
        Or();
        const Tok separator = Take();
        if (separator.IsSymbol(')')) break;
        if (!separator.IsSymbol(',')) Refuse("no ',' or ')' in the call of ", Shown(name));
      }
    }
    if (count < fewest) Refuse("too few values for ", name);
    FunctionStep step;
    step.count = count;
    finish(step);
    Emit(step);
  }

  // sum(counter, first, last, term) and prod(...): the counter is a name of
  // its own while the term is read.
  void Loop(bool product) {
    Expect('(');
    const Tok counter = Take();
    if (!counter.Is(TokenKind::Name)) Refuse("no counter in sum or prod");
    Expect(',');
    Or();
    Expect(',');
    Or();
    Expect(',');
    FunctionStep start;
    start.op = FunctionStep::Op::LoopStart;
    start.product = product;
    start.index = f_.slots++;
    const std::size_t at = f_.steps.size();
    Emit(start);
    names_.emplace_back(counter.Text(), start.index);
    Or();
    names_.pop_back();
    Expect(')');
    FunctionStep end;
    end.op = FunctionStep::Op::LoopEnd;
    end.product = product;
    end.jump = static_cast<int32_t>(at);
    f_.steps[at].jump = static_cast<int32_t>(f_.steps.size());
    Emit(end);
  }

  void Expect(char symbol) {
    const Tok tok = Take();
    if (tok.Is(TokenKind::End)) Refuse("the function goes on past the end of the file");
    if (!tok.IsSymbol(symbol)) Refuse("unexpected ", Shown(tok.Text()), " in a function");
  }

  // The body's tokens, taken in turn; End after the last.
  const Tok& Look() const { return at_ < body_.size() ? body_[at_] : in_.end_; }
  Tok Take() { return at_ < body_.size() ? body_[at_++] : in_.end_; }

  Interpreter& in_;
  UserFunction& f_;
  Names names_;  // parameters, then the counters open
  bool aliases_ = false;
  const std::vector<Tok>& body_;
  std::size_t at_ = 0;
};

// After the word function: its parameters and its body in braces, the
// body's tokens taken from the stream (its directives and macros run) and
// then compiled, which reads nothing more.
Value Interpreter::FunctionDeclaration() {
  FunctionCompiler::Names parameters;
  const bool aliases = !Peek().IsSymbol('(');
  if (aliases) {
    parameters = {{"x", 0}, {"y", 1}, {"z", 2}};
  } else {
    Next();
    for (;;) {
      const Tok name = Next();
      if (!name.Is(TokenKind::Name)) Refuse("no name among a function's parameters");
      const std::string_view text = name.Text();
      if (IsReservedWord(text) && text != "x" && text != "y" && text != "z" && text != "u" &&
          text != "v") {
        Refuse("a keyword of the language as a function's parameter");
      }
      parameters.emplace_back(text, static_cast<int32_t>(parameters.size()));
      const Tok separator = Next();
      if (separator.IsSymbol(')')) break;
      if (!separator.IsSymbol(',')) Refuse("no ',' between a function's parameters");
    }
  }
  if (!Next().IsSymbol('{')) Refuse("no '{' after function");
  std::vector<Tok> body;
  for (int depth = 1;;) {
    const Tok tok = Next();
    if (tok.Is(TokenKind::End)) Refuse("the function goes on past the end of the file");
    depth += tok.IsSymbol('{') ? 1 : tok.IsSymbol('}') ? -1 : 0;
    if (depth == 0) break;
    if (body.size() == kMostBodyTokens) Refuse("a function longer than the reader keeps");
    body.push_back(tok);
  }
  auto function = std::make_shared<UserFunction>();
  FunctionCompiler(*this, *function, std::move(parameters), aliases, body).Body();
  names_.Grow(function->Bytes());
  Value value;
  value.kind = ValueKind::Other;
  value.terms = 0;
  value.c[0] = static_cast<double>(functions_.size());
  functions_.push_back(std::move(function));
  return value;
}

std::shared_ptr<const UserFunction> Interpreter::FunctionOf(const Value& value) const {
  if (!value.IsFunction()) return nullptr;
  return functions_[static_cast<std::size_t>(value.c[0])];
}

}  // namespace tintdeck::povray
