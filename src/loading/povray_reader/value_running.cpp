// The compiled values run: on floats alone where the code is of floats and
// its names hold floats, else on values as the expression reader holds them
// (Num), with the same promotions and the same arithmetic, term by term.
// Nothing is changed but the random streams drawn from, and those draws are
// taken back whenever the code gives up.
#include <algorithm>
#include <cmath>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {
namespace {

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

// The value a name holds as a value reads it: a parameter given by name
// stands for the caller's. None for an element given alone.
const Value* Interpreter::HeldValue(WordId name) {
  const Symbol* symbol = names_.Find(name);
  if (symbol == nullptr) return nullptr;
  if (symbol->reference) {
    if (!symbol->reference->index.empty()) return nullptr;
    symbol = names_.FindIn(symbol->reference->scope, symbol->reference->name);
    if (symbol == nullptr) return nullptr;
  }
  return &symbol->value;
}

bool Interpreter::NameValue(WordId name, Num& value) {
  const Value* found = HeldValue(name);
  if (found == nullptr) return false;
  const Value& held = *found;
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
  const Value* held = HeldValue(name);
  if (held == nullptr || held->kind != ValueKind::Float) return false;
  value = held->c[0];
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
