// Where compiled values take the place of their tokens: a #declare or
// #local of a float or a vector, a #while round of such declarations alone,
// and any value read where the reading stands. Everything the reading would
// do is done the same way: the names looked up where the reading would look
// them up, the same work counted, the token after a value looked at, the
// same name stored and counted as passed over. Where a compiled value
// cannot run as made, the tokens are read as they stand.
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

// The round from `first` to `end`: ready once each of its declarations is
// compiled (its end set), or never when it holds anything else.
const CompiledRound* Interpreter::RoundAt(const Tok& first, const Tok& end) {
  const Frame& frame = Top();
  CompiledRound& round = rounds_[PlaceKey(frame.file, first.index)];
  if (round.never || round.end != 0) return &round;
  const SourceFile& file = FileOf(frame);
  std::vector<CompiledRound::Step> steps;
  for (uint32_t at = first.index; at != end.index;) {
    const Token token = file.At(at);
    const Tok directive{&file, token, at};
    const DirectiveWord word =
        token.kind == TokenKind::Directive ? InfoOf(directive).directive : DirectiveWord::None;
    if (word != DirectiveWord::Declare && word != DirectiveWord::Local) {
      round.never = true;
      return &round;
    }
    const CompiledDeclaration* declaration = compiledDeclarations_.Find(PlaceKey(frame.file, at));
    if (declaration == nullptr) return &round;  // compiled in a later round, or never
    if (!declaration->semicolon || declaration->end > end.index) {
      round.never = true;
      return &round;
    }
    steps.push_back({at, word == DirectiveWord::Local, declaration});
    at = declaration->end;
  }
  if (steps.empty()) {
    round.never = true;
    return &round;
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
  // A round found to hold something else stays so for the loop.
  if (block.round != nullptr && block.round->never) return false;
  if (block.round == nullptr || block.round->end != end.index ||
      block.round->steps.front().directive != first.index) {
    block.round = RoundAt(first, end);
    if (block.round->never || block.round->end != end.index) return false;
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

}  // namespace tintdeck::povray
