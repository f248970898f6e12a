// Floats and vectors declared and conditions read again and again, in loops and macros,
// run as compiled code. Everything the reading would do is done the same
// way: the names looked up where the reading would look them up, the same
// arithmetic, the same work counted, the same name stored and counted as
// passed over. Where a name holds anything but a float, or a function
// refuses its value, whatever was drawn from a random stream is taken back
// and the tokens are read as they stand.
#include <algorithm>
#include <cmath>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {
namespace {

bool IsSymbol(const SourceFile& file, const Token& token, char c) {
  return token.kind == TokenKind::Symbol && file.text[token.offset] == c;
}

int64_t WorkOf(const SourceFile& file, uint32_t at) {
  return 1 + (file.At(at + 1).offset - file.At(at).offset) / kScannedBytesPerStep;
}

// A float as FloatValue makes one. A float's other terms are kept as the
// reader keeps them, since a grey read of it weighs them.
void SetFloat(Num& num, double x) {
  num.c = {x, 0, 0, 0, 0};
  num.terms = 1;
  num.kind = ValueKind::Float;
}

double FloatOf(ValueStep::Op op, double a, double b) {
  switch (op) {
    case ValueStep::Op::Add:
      return a + b;
    case ValueStep::Op::Subtract:
      return a - b;
    case ValueStep::Op::Multiply:
      return a * b;
    default:
      // The renderer only warns, and goes on with infinity.
      return b == 0 ? HUGE_VAL : a / b;
  }
}

// A comparison or & and | of two floats, as the reader makes it: 1 or 0.
double Compared(ValueStep::Op op, double a, double b) {
  switch (op) {
    case ValueStep::Op::Less:
      return a < b;
    case ValueStep::Op::LessOrEqual:
      return a <= b + kEpsilon;
    case ValueStep::Op::Greater:
      return a > b;
    case ValueStep::Op::GreaterOrEqual:
      return a >= b - kEpsilon;
    case ValueStep::Op::Equal:
      return Near(a, b);
    case ValueStep::Op::NotEqual:
      return !Near(a, b);
    case ValueStep::Op::And:
      return IsTrue(a) && IsTrue(b);
    default:
      return IsTrue(a) || IsTrue(b);
  }
}

// A value promoted to `terms`, as arithmetic promotes a Value: a float to
// all of them, a shorter vector with zeros.
void Promote(Num& value, int terms) {
  if (value.terms >= terms) return;
  if (value.terms == 1) std::fill(value.c.begin() + 1, value.c.end(), value.c[0]);
  for (int i = value.terms == 1 ? terms : value.terms; i < 5; ++i) value.c[i] = 0;
  value.terms = terms;
  if (value.kind == ValueKind::Float) value.kind = ValueKind::Vector;
  if (terms == 5) value.kind = ValueKind::Colour;
}

// Term by term, as the expression reader combines two values.
void Combined(Num& a, Num b, ValueStep::Op op) {
  const int terms = std::max(a.terms, b.terms);
  const bool colour = a.kind == ValueKind::Colour || b.kind == ValueKind::Colour;
  Promote(a, colour ? 5 : terms);
  Promote(b, colour ? 5 : terms);
  if (colour) a.kind = ValueKind::Colour;
  for (int i = 0; i < a.terms; ++i) a.c[i] = FloatOf(op, a.c[i], b.c[i]);
}

}  // namespace

std::optional<Interpreter::CompiledDeclaration> Interpreter::CompileDeclaration(
    const SourceFile& file, uint32_t at, uint32_t limit) {
  const Token name = file.At(at);
  if (name.kind != TokenKind::Name || at + 2 >= limit) return std::nullopt;
  const WordId word = words_.Intern(file.Text(name));
  if (words_.Info(word).reserved || words_.Spelling(word) == "deprecated") return std::nullopt;
  if (!IsSymbol(file, file.At(at + 1), '=')) return std::nullopt;
  std::optional<ValueCode> value = CompileValue(*this, Top().file, at + 2, limit);
  if (!value) return std::nullopt;
  CompiledDeclaration declaration;
  declaration.name = word;
  declaration.end = value->end;
  declaration.work = WorkOf(file, at) + WorkOf(file, at + 1) + value->work;
  if (value->end < limit && IsSymbol(file, file.At(value->end), ';')) {
    declaration.work += WorkOf(file, value->end);
    declaration.semicolon = true;
    ++declaration.end;
  } else if (value->end >= limit) {
    // The look past the value would end the macro, and with it the scope
    // the name is looked up in.
    return std::nullopt;
  }
  declaration.value = std::move(*value);
  return declaration;
}

// As StoreValue stores a float or a vector: in the innermost name of that
// name, or in the caller's name a parameter given by name stands for.
bool Interpreter::DeclareCompiled(const Tok& directive, bool local) {
  if (!limits_.compileValues || !pending_.empty() || frames_.empty()) return false;
  Frame& frame = Top();
  const SourceFile& file = FileOf(frame);
  if (directive.file != &file || directive.index + 1 != frame.at) return false;
  const CompiledDeclaration* compiled =
      compiledDeclarations_.At(PlaceKey(frame.file, directive.index),
                               [&] { return CompileDeclaration(file, frame.at, frame.end); });
  return compiled != nullptr && RunDeclaration(*compiled, local);
}

// The top frame is read from just after the declaration's directive.
bool Interpreter::RunDeclaration(const CompiledDeclaration& compiled, bool local) {
  std::size_t scope = local ? names_.Innermost() : 0;
  const Symbol* found =
      local ? names_.FindIn(scope, compiled.name) : names_.Find(compiled.name, &scope);
  WordId target = compiled.name;
  if (found != nullptr && found->reference) {
    if (!found->reference->index.empty()) return false;
    scope = found->reference->scope;
    target = found->reference->name;
  }
  Num value;
  if (!RunValue(compiled.value, value)) return false;
  // A colour is held in single precision, which its terms may not fit.
  if (value.kind == ValueKind::Colour) {
    random_.TakeBack(drawn_);
    return false;
  }
  Spend(compiled.work);
  Top().at = compiled.end;
  // Without a ';' the token after the value is looked at before the value
  // is stored, and stays so.
  if (!compiled.semicolon) Peek();
  Symbol* holder = names_.FindIn(scope, target);
  if (holder != nullptr && holder->value.IsNumeric() && !holder->macro && !holder->reference) {
    // What the name is counted at stays as it was: a float or a vector
    // costs what the other does.
    Value& held = holder->value;
    held.kind = value.kind;
    held.terms = value.terms;
    held.c = value.c;
    held.keepsTerms = false;
  } else {
    Symbol symbol;
    symbol.value.kind = value.kind;
    symbol.value.terms = value.terms;
    symbol.value.c = value.c;
    names_.Set(scope, target, std::move(symbol));
  }
  if (!names_.IsMacroScope(scope) && !InMacro()) {
    ++(value.kind == ValueKind::Float ? passedOver.floats : passedOver.vectors);
  }
  return true;
}

// The round from `first` to `end`, once each of its declarations is
// compiled; none when it holds anything else, or not yet.
const CompiledRound* Interpreter::RoundAt(const Tok& first, const Tok& end) {
  const Frame& frame = Top();
  CompiledRound& round = rounds_[PlaceKey(frame.file, first.index)];
  if (round.never || round.end != 0)
    return round.never || round.end != end.index ? nullptr : &round;
  const SourceFile& file = FileOf(frame);
  std::vector<CompiledRound::Step> steps;
  for (uint32_t at = first.index; at != end.index;) {
    const Token token = file.At(at);
    const Tok directive{&file, token, at};
    const DirectiveWord word =
        token.kind == TokenKind::Directive ? InfoOf(directive).directive : DirectiveWord::None;
    if (word != DirectiveWord::Declare && word != DirectiveWord::Local) {
      round.never = true;
      return nullptr;
    }
    const CompiledDeclaration* declaration = compiledDeclarations_.Find(PlaceKey(frame.file, at));
    if (declaration == nullptr) return nullptr;  // compiled in a later round, or never
    if (!declaration->semicolon || declaration->end > end.index) {
      round.never = true;
      return nullptr;
    }
    steps.push_back({at, word == DirectiveWord::Local, declaration});
    at = declaration->end;
  }
  if (steps.empty()) {
    round.never = true;
    return nullptr;
  }
  round.steps = std::move(steps);
  round.end = end.index;
  return &round;
}

// A #while round whose body is compiled declarations alone, one after the
// other up to its #end, its first looked at after the condition: each is
// run as its directive would run it, and the #end taken. False where the
// round is to be read on from the first declaration that cannot run so.
bool Interpreter::RoundCompiled(const Tok& end) {
  if (!limits_.compileValues || pending_.size() != 1 || frames_.empty()) return false;
  Frame& frame = Top();
  const SourceFile& file = FileOf(frame);
  const Tok& first = pending_.back();
  if (end.file != &file || first.file != &file || first.index + 1 != frame.at ||
      first.index > end.index) {
    return false;
  }
  Block& block = blocks_.back();
  if (block.round == nullptr || block.round->steps.front().directive != first.index) {
    block.round = RoundAt(first, end);
    if (block.round == nullptr) return false;
  }
  const CompiledRound& round = *block.round;
  pending_.clear();
  for (const CompiledRound::Step& step : round.steps) {
    // The first was taken when the condition was read.
    if (step.directive != round.steps.front().directive) SpendOnToken(file, step.directive);
    Top().at = step.directive + 1;
    if (!RunDeclaration(*static_cast<const CompiledDeclaration*>(step.declaration), step.local)) {
      pending_.push_back(Tok{&file, file.At(step.directive), step.directive});
      return false;
    }
  }
  SpendOnToken(file, round.end);
  Top().at = round.end + 1;
  last_ = end;
  return true;
}

// Any value read where the reading stands, as Expression reads it: a
// condition, a macro's argument, a vector's term, an array's element.
bool Interpreter::ExpressionCompiled(Num& value) {
  if (!limits_.compileValues || !pending_.empty() || frames_.empty()) return false;
  Frame& frame = Top();
  const ValueCode* code = compiledValues_.At(PlaceKey(frame.file, frame.at), [&] {
    return CompileValue(*this, frame.file, frame.at, frame.end);
  });
  if (code == nullptr || !RunValue(*code, value)) return false;
  Spend(code->work);
  frame.at = code->end;
  // The reader looks at the token after a value to see that it ends there.
  Peek();
  return true;
}

bool Interpreter::ExpressionCompiled(Value& value) {
  Num result;
  if (!ExpressionCompiled(result)) return false;
  value = Value{};
  value.kind = result.kind;
  value.terms = result.terms;
  value.c = result.c;
  return true;
}

// A condition is a float, as Float reads it.
bool Interpreter::ConditionCompiled(double& value) {
  Num result;
  if (!ExpressionCompiled(result)) return false;
  if (result.kind != ValueKind::Float) throw NoValue{"a condition is not a float"};
  value = result.c[0];
  return true;
}

// The value a name holds as a value reads it: a parameter given by name
// stands for the caller's.
bool Interpreter::NameValue(WordId name, Num& value) {
  const Symbol* symbol = names_.Find(name);
  if (symbol == nullptr) return false;
  if (symbol->reference) {
    if (!symbol->reference->index.empty()) return false;
    symbol = names_.FindIn(symbol->reference->scope, symbol->reference->name);
    if (symbol == nullptr) return false;
  }
  const Value& held = symbol->value;
  if (!held.IsNumeric()) return false;
  value.c = held.c;
  value.terms = held.terms;
  value.kind = held.kind;
  return true;
}

// Whether the program can run here as made: its macros are still the ones
// it calls, and its calls stay within what the reading allows.
bool Interpreter::Runs(const ValueCode& code) {
  // Read where values already nest, it may nest deeper than the reader goes.
  if (expressionDepth_ + code.levels > kMaxNesting) return false;
  for (const auto& [word, macro] : code.macros) {
    const Symbol* symbol = names_.Find(word);
    if (symbol == nullptr || symbol->macro.get() != macro) return false;
  }
  if (code.callDepth > 0) {
    if (macroDepth_ + code.callDepth > limits_.mostMacroDepth) return false;
    if (names_.Names() + static_cast<std::size_t>(code.locals) >= limits_.mostNames) return false;
    if (names_.Bytes() + code.localBytes >= limits_.mostNameBytes) return false;
  }
  return true;
}

bool Interpreter::RunValue(const ValueCode& code, Num& value) {
  drawn_.clear();
  if (!Runs(code)) return false;
  if (code.floatsOnly) {
    double x = 0;
    if (RunFloats(code, x)) {
      SetFloat(value, x);
      if (code.otherTerms != 0) {
        // The name was read as a float a moment ago, and is still there.
        Num named;
        NameValue(code.otherTerms, named);
        std::copy(named.c.begin() + 1, named.c.end(), value.c.begin() + 1);
      }
      return true;
    }
    random_.TakeBack(drawn_);
    drawn_.clear();
  }
  if (valueStack_.size() < static_cast<std::size_t>(code.deepest)) {
    valueStack_.resize(static_cast<std::size_t>(code.deepest));
  }
  if (locals_.size() < static_cast<std::size_t>(code.locals)) {
    locals_.resize(static_cast<std::size_t>(code.locals));
  }
  Num* const stack = valueStack_.data();
  std::size_t top = 0;  // values held
  const auto giveUp = [&] {
    random_.TakeBack(drawn_);
    return false;
  };
  using Op = ValueStep::Op;
  for (const ValueStep& step : code.steps) {
    switch (step.op) {
      case Op::Constant:
        SetFloat(stack[top++], step.constant);
        break;
      case Op::Name:
        if (!NameValue(step.name, stack[top])) return giveUp();
        ++top;
        break;
      case Op::Local:
        stack[top++] = locals_[step.count];
        break;
      case Op::SetLocal:
        // A colour given to a macro is rounded to single precision, which
        // its terms may not fit: the reader does that.
        if (stack[top - 1].kind == ValueKind::Colour) return giveUp();
        locals_[step.count] = stack[--top];
        break;
      case Op::Version:
        SetFloat(stack[top++], version_);
        break;
      case Op::Vector: {
        Num vector;
        vector.kind = step.count == 5 ? ValueKind::Colour : ValueKind::Vector;
        vector.terms = step.count;
        top -= step.count;
        for (int i = 0; i < step.count; ++i) {
          if (stack[top + i].kind != ValueKind::Float) return giveUp();
          vector.c[i] = stack[top + i].c[0];
        }
        stack[top++] = vector;
        break;
      }
      case Op::Negate: {
        Num& a = stack[top - 1];
        for (int i = 0; i < a.terms; ++i) a.c[i] = -a.c[i];
        break;
      }
      case Op::Not: {
        Num& a = stack[top - 1];
        for (int i = 0; i < a.terms; ++i) {
          const bool truth = IsTrue(a.c[i]);
          a.c[i] = step.count % 2 == 1 ? !truth : truth;
        }
        break;
      }
      case Op::Add:
      case Op::Subtract:
      case Op::Multiply:
      case Op::Divide: {
        const Num& b = stack[--top];
        Num& a = stack[top - 1];
        if (a.kind == ValueKind::Float && b.kind == ValueKind::Float) {
          a.c[0] = FloatOf(step.op, a.c[0], b.c[0]);
        } else {
          Combined(a, b, step.op);
        }
        break;
      }
      default:
        if (!FloatStep(step, stack, top)) return giveUp();
    }
  }
  value = stack[0];
  return true;
}

// A float the name holds, as a value reads it.
bool Interpreter::NameFloat(WordId name, double& value) {
  const Symbol* symbol = names_.Find(name);
  if (symbol == nullptr) return false;
  if (symbol->reference) {
    if (!symbol->reference->index.empty()) return false;
    symbol = names_.FindIn(symbol->reference->scope, symbol->reference->name);
    if (symbol == nullptr) return false;
  }
  if (symbol->value.kind != ValueKind::Float) return false;
  value = symbol->value.c[0];
  return true;
}

// Code of floats alone run on floats; false when a name holds anything
// else, or a function refuses its value.
bool Interpreter::RunFloats(const ValueCode& code, double& value) {
  if (floatStack_.size() < static_cast<std::size_t>(code.deepest)) {
    floatStack_.resize(static_cast<std::size_t>(code.deepest));
  }
  double* const stack = floatStack_.data();
  std::size_t top = 0;
  using Op = ValueStep::Op;
  for (const ValueStep& step : code.steps) {
    switch (step.op) {
      case Op::Constant:
        stack[top++] = step.constant;
        break;
      case Op::Name:
        if (!NameFloat(step.name, stack[top])) return false;
        ++top;
        break;
      case Op::Version:
        stack[top++] = version_;
        break;
      case Op::Negate:
        stack[top - 1] = -stack[top - 1];
        break;
      case Op::Not: {
        const bool truth = IsTrue(stack[top - 1]);
        stack[top - 1] = step.count % 2 == 1 ? !truth : truth;
        break;
      }
      case Op::Rand:
        if (!random_.Draw(stack[top - 1], stack[top - 1], &drawn_)) return false;
        break;
      case Op::Function: {
        top -= step.count;
        const double y = step.count > 1 ? stack[top + 1] : 0;
        if (!FloatFunction(step.function, stack[top], y, stack[top])) return false;
        ++top;
        break;
      }
      case Op::Least:
      case Op::Most: {
        top -= step.count;
        double folded = stack[top];
        for (std::size_t i = 1; i < step.count; ++i) {
          folded = step.op == Op::Most ? std::fmax(folded, stack[top + i])
                                       : std::fmin(folded, stack[top + i]);
        }
        stack[top++] = folded;
        break;
      }
      case Op::Add:
      case Op::Subtract:
      case Op::Multiply:
      case Op::Divide:
        --top;
        stack[top - 1] = FloatOf(step.op, stack[top - 1], stack[top]);
        break;
      default:
        --top;
        stack[top - 1] = Compared(step.op, stack[top - 1], stack[top]);
    }
  }
  value = stack[0];
  return true;
}

// The steps of floats alone: comparisons, logic, choices and functions.
bool Interpreter::FloatStep(const ValueStep& step, Num* stack, std::size_t& top) {
  using Op = ValueStep::Op;
  const std::size_t taken = step.op == Op::Choose ? 3
                            : step.op == Op::Function || step.op == Op::Least ||
                                    step.op == Op::Most || step.op == Op::Rand
                                ? step.count
                                : 2;
  for (std::size_t i = top - taken; i < top; ++i) {
    // A choice's values may be anything numeric.
    if (step.op == Op::Choose && i > top - taken) continue;
    if (stack[i].kind != ValueKind::Float) return false;
  }
  top -= taken;
  const Num* const taken0 = stack + top;
  const double a = taken0[0].c[0];
  const double b = taken > 1 ? taken0[1].c[0] : 0;
  Num& result = stack[top++];
  switch (step.op) {
    case Op::Choose: {
      const Num chosen = IsTrue(a) ? stack[top] : stack[top + 1];
      result = chosen;
      return true;
    }
    case Op::Rand:
      SetFloat(result, 0);
      return random_.Draw(a, result.c[0], &drawn_);
    case Op::Function:
      SetFloat(result, 0);
      return FloatFunction(step.function, a, b, result.c[0]);
    case Op::Least:
    case Op::Most: {
      double folded = a;
      for (std::size_t i = 1; i < taken; ++i) {
        const double next = taken0[i].c[0];
        folded = step.op == Op::Most ? std::fmax(folded, next) : std::fmin(folded, next);
      }
      SetFloat(result, folded);
      return true;
    }
    default:
      break;
  }
  result.c[0] = Compared(step.op, a, b);
  return true;
}

}  // namespace tintdeck::povray
