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
  FunctionCompiler(Interpreter& in, UserFunction& function) : in_(in), f_(function) {}

  void Parameters() {
    if (!in_.Peek().IsSymbol('(')) {
      names_ = {{"x", 0}, {"y", 1}, {"z", 2}};
      aliases_ = true;
      return;
    }
    in_.Next();
    for (;;) {
      const Tok name = in_.Next();
      if (!name.Is(TokenKind::Name)) Refuse("no name among a function's parameters");
      const std::string_view text = name.Text();
      if (in_.IsReservedWord(text) && text != "x" && text != "y" && text != "z" && text != "u" &&
          text != "v") {
        Refuse("a keyword of the language as a function's parameter");
      }
      names_.emplace_back(name.Text(), static_cast<int32_t>(names_.size()));
      const Tok separator = in_.Next();
      if (separator.IsSymbol(')')) break;
      if (!separator.IsSymbol(',')) Refuse("no ',' between a function's parameters");
    }
  }

  // The body between its braces; true when it is a float function.
  bool Body() {
    f_.parameters = static_cast<int>(names_.size());
    f_.slots = f_.parameters;
    const Tok& first = in_.Peek();
    for (std::string_view word : kUnmodelled) {
      if (first.Is(TokenKind::Name, word)) {
        f_.unmodelled = word == "internal" ? "one of the renderer's internal functions"
                                           : "a function of a " + std::string(word);
        return false;
      }
    }
    Or();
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
    struct Nesting {
      int& depth;
      explicit Nesting(int& d) : depth(d) {
        if (++depth > kMaxNesting) {
          --depth;
          throw NoValue{"nested deeper than " + std::to_string(kMaxNesting) + " levels"};
        }
      }
      ~Nesting() { --depth; }
    } nesting(in_.expressionDepth_);
    And();
    while (in_.Peek().IsSymbol('|')) {
      in_.Next();
      And();
      EmitBinary('|');
    }
  }

  void And() {
    Comparison();
    while (in_.Peek().IsSymbol('&')) {
      in_.Next();
      Comparison();
      EmitBinary('&');
    }
  }

  void Comparison() {
    Sum();
    for (;;) {
      const Tok& next = in_.Peek();
      char op = 0;
      if (next.IsSymbol('<') || next.IsSymbol('>') || next.IsSymbol('=') || next.IsSymbol('!')) {
        op = next.Text()[0];
      }
      if (op == 0) return;
      in_.Next();
      if (op == '!') {
        if (!in_.Next().IsSymbol('=')) Refuse("no '=' after '!' in a function");
      } else if (op != '=' && in_.Peek().IsSymbol('=')) {
        in_.Next();
        op = op == '<' ? 'l' : 'g';
      }
      Sum();
      EmitBinary(op);
    }
  }

  void Sum() {
    Product();
    while (in_.Peek().IsSymbol('+') || in_.Peek().IsSymbol('-')) {
      const char op = in_.Next().Text()[0];
      Product();
      EmitBinary(op);
    }
  }

  void Product() {
    Unary();
    while (in_.Peek().IsSymbol('*') || in_.Peek().IsSymbol('/')) {
      const char op = in_.Next().Text()[0];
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
    if (in_.Peek().IsSymbol('+') || in_.Peek().IsSymbol('-')) {
      negative = in_.Next().Text()[0] == '-';
      if (in_.Peek().IsSymbol('+') || in_.Peek().IsSymbol('-')) {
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
    const Tok tok = in_.Next();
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
    Symbol* symbol = in_.names_.Find(name);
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
    if (in_.Peek().IsSymbol(')')) {
      in_.Next();
    } else {
      for (;;) {
        if (++count > most) Refuse("too many values for ", name);
        Or();
        const Tok separator = in_.Next();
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
    const Tok counter = in_.Next();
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
    const Tok tok = in_.Next();
    if (tok.Is(TokenKind::End)) Refuse("the function goes on past the end of the file");
    if (!tok.IsSymbol(symbol)) Refuse("unexpected ", Shown(tok.Text()), " in a function");
  }

  Interpreter& in_;
  UserFunction& f_;
  std::vector<std::pair<std::string, int32_t>> names_;  // parameters, then the counters open, and
                                                        // their slots
  bool aliases_ = false;
};

// After the word function: its parameters and its body in braces. A body
// that cannot be read is read through to its closing brace.
Value Interpreter::FunctionDeclaration() {
  auto function = std::make_shared<UserFunction>();
  FunctionCompiler compiler(*this, *function);
  compiler.Parameters();
  if (!Next().IsSymbol('{')) Refuse("no '{' after function");
  int depth = 1;
  try {
    if (compiler.Body()) {
      const Tok end = Next();
      if (!end.IsSymbol('}')) Refuse("unexpected ", Shown(end.Text()), " in a function");
      depth = 0;
    }
  } catch (const NoValue&) {
    // A brace taken already closes the body.
    if (pending_.empty() && last_.IsSymbol('}')) depth = 0;
    PassOverFunctionBody(depth);
    throw;
  }
  PassOverFunctionBody(depth);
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

void Interpreter::PassOverFunctionBody(int depth) {
  while (depth > 0) {
    const Tok tok = Next();
    if (tok.Is(TokenKind::End)) return;
    depth += tok.IsSymbol('{') ? 1 : tok.IsSymbol('}') ? -1 : 0;
  }
}

}  // namespace tintdeck::povray
