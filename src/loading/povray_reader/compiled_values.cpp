// Floats declared and conditions read again and again, in loops and macros,
// run as compiled code. Everything the reading would do is done the same
// way: the names looked up where the reading would look them up, the same
// arithmetic, the same work counted, the same name stored and counted as
// passed over. Where a name holds anything but a float, or a function
// refuses its value, whatever was drawn from a random stream is taken back
// and the tokens are read as they stand.
#include <cmath>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {
namespace {

// A place read once is never compiled: most of a scene's declarations are
// read once.
constexpr int kVisitsBeforeCompiling = 2;

template <typename Place, typename Make>
auto* CodeAt(std::unordered_map<uint64_t, Place>& places, uint64_t key, Make make) {
  Place& place = places[key];
  if (place.visits < kVisitsBeforeCompiling && ++place.visits == kVisitsBeforeCompiling) {
    place.code = make();
  }
  return place.code ? &*place.code : nullptr;
}

bool IsSymbol(const SourceFile& file, const Token& token, char c) {
  return token.kind == TokenKind::Symbol && file.text[token.offset] == c;
}

int64_t WorkOf(const SourceFile& file, uint32_t at) {
  return 1 + (file.At(at + 1).offset - file.At(at).offset) / kScannedBytesPerStep;
}

}  // namespace

std::optional<Interpreter::CompiledDeclaration> Interpreter::CompileDeclaration(
    const SourceFile& file, uint32_t at, uint32_t limit) {
  const Token name = file.At(at);
  if (name.kind != TokenKind::Name || at + 2 >= limit) return std::nullopt;
  const WordId word = words_.Intern(file.Text(name));
  if (words_.Info(word).reserved || words_.Spelling(word) == "deprecated") return std::nullopt;
  if (!IsSymbol(file, file.At(at + 1), '=')) return std::nullopt;
  std::optional<FloatCode> value = CompileFloat(file, words_, at + 2, limit);
  if (!value) return std::nullopt;
  CompiledDeclaration declaration;
  declaration.name = word;
  declaration.end = value->end;
  declaration.work = WorkOf(file, at) + WorkOf(file, at + 1) + value->work;
  if (value->end < limit && IsSymbol(file, file.At(value->end), ';')) {
    declaration.work += WorkOf(file, value->end);
    ++declaration.end;
  }
  declaration.value = std::move(*value);
  return declaration;
}

// As StoreValue stores a float: in the innermost name of that name, or in
// the caller's name a parameter given by name stands for.
bool Interpreter::DeclareCompiled(const Tok& directive, bool local) {
  if (!pending_.empty() || frames_.empty()) return false;
  Frame& frame = Top();
  const SourceFile& file = FileOf(frame);
  if (directive.file != &file || directive.index + 1 != frame.at) return false;
  const CompiledDeclaration* compiled =
      CodeAt(compiledDeclarations_, PlaceKey(frame.file, directive.index),
             [&] { return CompileDeclaration(file, frame.at, frame.end); });
  if (compiled == nullptr) return false;
  std::size_t scope = local ? names_.Innermost() : 0;
  const Symbol* found =
      local ? names_.FindIn(scope, compiled->name) : names_.Find(compiled->name, &scope);
  WordId target = compiled->name;
  if (found != nullptr && found->reference) {
    if (!found->reference->index.empty()) return false;
    scope = found->reference->scope;
    target = found->reference->name;
  }
  double value = 0;
  if (!RunFloat(compiled->value, value)) return false;
  Spend(compiled->work);
  frame.at = compiled->end;
  Symbol* held = names_.FindIn(scope, target);
  if (held != nullptr && held->value.kind == ValueKind::Float && !held->macro && !held->reference &&
      held->value.text.empty()) {
    // What the name is counted at stays as it was: a float for a float.
    held->value = FloatValue(value);
  } else {
    Symbol symbol;
    symbol.value = FloatValue(value);
    names_.Set(scope, target, std::move(symbol));
  }
  if (!names_.IsMacroScope(scope) && !InMacro()) ++passedOver.floats;
  return true;
}

bool Interpreter::ConditionCompiled(double& value) {
  if (!pending_.empty() || frames_.empty()) return false;
  Frame& frame = Top();
  const SourceFile& file = FileOf(frame);
  const FloatCode* code = CodeAt(compiledConditions_, PlaceKey(frame.file, frame.at),
                                 [&] { return CompileFloat(file, words_, frame.at, frame.end); });
  if (code == nullptr || !RunFloat(*code, value)) return false;
  Spend(code->work);
  frame.at = code->end;
  return true;
}

// The float a name holds as a value reads it: a parameter given by name
// stands for the caller's.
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

bool Interpreter::RunFloat(const FloatCode& code, double& value) {
  if (floatStack_.size() < static_cast<std::size_t>(code.deepest)) {
    floatStack_.resize(static_cast<std::size_t>(code.deepest));
  }
  double* const stack = floatStack_.data();
  std::size_t top = 0;  // values held
  drawn_.clear();
  const auto giveUp = [&] {
    random_.TakeBack(drawn_);
    return false;
  };
  using Op = FloatStep::Op;
  for (const FloatStep& step : code.steps) {
    double& a = stack[top - (top > 0 ? 1 : 0)];
    switch (step.op) {
      case Op::Constant:
        stack[top++] = step.constant;
        break;
      case Op::Name:
        if (!NameFloat(step.name, stack[top])) return giveUp();
        ++top;
        break;
      case Op::Version:
        stack[top++] = version_;
        break;
      case Op::Negate:
        a = -a;
        break;
      case Op::Not: {
        const bool truth = IsTrue(a);
        a = static_cast<int>(step.constant) % 2 == 1 ? !truth : truth;
        break;
      }
      case Op::Rand:
        if (!random_.Draw(a, a, &drawn_)) return giveUp();
        break;
      case Op::Function: {
        const double x = stack[top - step.count];
        const double y = step.count > 1 ? stack[top - 1] : 0;
        top -= step.count;
        if (!FloatFunction(step.function, x, y, stack[top])) return giveUp();
        ++top;
        break;
      }
      case Op::Least:
      case Op::Most: {
        double result = stack[top - step.count];
        for (std::size_t i = top - step.count + 1; i < top; ++i) {
          result = step.op == Op::Most ? std::fmax(result, stack[i]) : std::fmin(result, stack[i]);
        }
        top -= step.count;
        stack[top++] = result;
        break;
      }
      case Op::Choose: {
        const double second = stack[--top];
        const double first = stack[--top];
        double& chosen = stack[top - 1];
        chosen = IsTrue(chosen) ? first : second;
        break;
      }
      default: {
        const double b = stack[--top];
        double& left = stack[top - 1];
        switch (step.op) {
          case Op::Add:
            left += b;
            break;
          case Op::Subtract:
            left -= b;
            break;
          case Op::Multiply:
            left *= b;
            break;
          case Op::Divide:
            // The renderer only warns, and goes on with infinity.
            left = b == 0 ? HUGE_VAL : left / b;
            break;
          case Op::Less:
            left = left < b;
            break;
          case Op::LessOrEqual:
            left = left <= b + kEpsilon;
            break;
          case Op::Greater:
            left = left > b;
            break;
          case Op::GreaterOrEqual:
            left = left >= b - kEpsilon;
            break;
          case Op::Equal:
            left = Near(left, b);
            break;
          case Op::NotEqual:
            left = !Near(left, b);
            break;
          case Op::And:
            left = IsTrue(left) && IsTrue(b);
            break;
          default:
            left = IsTrue(left) || IsTrue(b);
        }
      }
    }
  }
  value = stack[0];
  return true;
}

}  // namespace tintdeck::povray
