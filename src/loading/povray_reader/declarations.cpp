// #declare and #local: where a value is stored, and which values show. Every
// colour the file declares shows in the order the declarations run, a
// macro's own #local temporaries excepted; an array shows its colours one by
// one as Name[i].
#include <limits>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {
namespace {

void RoundColour(Value& value) {
  if (value.kind != ValueKind::Colour) return;
  for (double& term : value.c) term = static_cast<float>(term);
}

std::string Indexed(const std::string& name, const std::vector<std::size_t>& sizes,
                    std::size_t at) {
  std::string suffix;
  for (std::size_t d = sizes.size(); d-- > 0;) {
    suffix = "[" + std::to_string(at % sizes[d]) + "]" + suffix;
    at /= sizes[d];
  }
  return name + suffix;
}

// As many as the renderer takes.
constexpr std::size_t kMostDimensions = 5;

}  // namespace

void Interpreter::StoreValue(const Tok& directive, const std::string& name,
                             const std::vector<double>& index, Value value, bool local) {
  if (!index.empty()) {
    StoreElement(directive, name, index, std::move(value));
    return;
  }
  RoundColour(value);
  std::size_t scope = local ? names_.Innermost() : 0;
  std::string target = name;
  // A parameter given by name: the caller's name is assigned.
  if (const Symbol* here = names_.FindIn(names_.Innermost(), name); here && here->reference) {
    scope = here->reference->scope;
    target = here->reference->name;
  }
  const bool shows = !(local && InMacro());
  Symbol symbol;
  SpendOnCopy(value);
  symbol.value = value;
  names_.Set(scope, target, std::move(symbol));
  if (shows) Show(directive, target, value);
}

void Interpreter::StoreElement(const Tok& directive, const std::string& name,
                               const std::vector<double>& index, Value value) {
  Symbol* symbol = names_.Find(name);
  std::string target = name;
  if (symbol != nullptr && symbol->reference) {
    target = symbol->reference->name;
    symbol = names_.FindIn(symbol->reference->scope, symbol->reference->name);
  }
  if (symbol == nullptr || symbol->value.kind != ValueKind::Array) {
    throw NoValue{"an index after a name that is not an array"};
  }
  ArrayValue& array = *symbol->value.array;
  if (index.size() != array.sizes.size()) throw NoValue{"not as many indexes as dimensions"};
  std::size_t at = 0;
  for (std::size_t d = 0; d < index.size(); ++d) {
    if (!(index[d] >= 0) || index[d] >= static_cast<double>(array.sizes[d])) {
      throw NoValue{"an index outside the array"};
    }
    at = at * array.sizes[d] + static_cast<std::size_t>(index[d]);
  }
  if (value.kind == ValueKind::Array || value.kind == ValueKind::Other) {
    throw NoValue{"an array element that is not a value"};
  }
  RoundColour(value);
  SpendOnCopy(value);
  ArrayValue& own = OwnArray(*symbol);
  const std::size_t before = own.elements[at].text.size();
  const std::size_t after = value.text.size();
  // Counted before it is held: past the bound nothing changes.
  if (after > before) names_.Grow(after - before);
  if (after < before) names_.Shrink(before - after);
  own.bytes = own.bytes - before + after;
  own.elements[at] = std::move(value);
  own.set[at] = true;
  const std::string elementName = Indexed(target, own.sizes, at);
  const Value& stored = own.elements[at];
  if (stored.kind == ValueKind::Colour) {
    Emit(directive, elementName, stored);
  } else {
    Skip(directive, elementName, "not a colour");
  }
}

// An array that other names share is copied before one element changes, so
// that only this name's array changes.
ArrayValue& Interpreter::OwnArray(Symbol& symbol) {
  std::shared_ptr<ArrayValue>& array = symbol.value.array;
  if (array.use_count() > 1) {
    Spend(static_cast<int64_t>(array->elements.size() / kElementsCopiedPerStep +
                               array->bytes / kCopiedBytesPerStep));
    array = std::make_shared<ArrayValue>(*array);
  }
  return *array;
}

void Interpreter::Show(const Tok& directive, const std::string& name, const Value& value) {
  switch (value.kind) {
    case ValueKind::Colour:
      Emit(directive, name, value);
      return;
    case ValueKind::Float:
      Skip(directive, name, "a float, not a colour");
      return;
    case ValueKind::Vector:
      Skip(directive, name, "a vector, not a colour");
      return;
    case ValueKind::String:
      Skip(directive, name, "a string, not a colour");
      return;
    case ValueKind::Other:
      Skip(directive, name, "not a colour");
      return;
    case ValueKind::Array:
      break;
  }
  bool anyColour = false;
  const ArrayValue& array = *value.array;
  Spend(static_cast<int64_t>(array.elements.size() / kElementsPerStep));
  for (std::size_t i = 0; i < array.elements.size(); ++i) {
    if (!array.set[i] || array.elements[i].kind != ValueKind::Colour) continue;
    anyColour = true;
    Emit(directive, Indexed(name, array.sizes, i), array.elements[i]);
  }
  if (!anyColour) Skip(directive, name, "an array without colours");
}

// Stored in single precision one after the other, as the specified parser
// does.
void Interpreter::Emit(const Tok& directive, std::string name, const Value& colour) {
  const float red = ToSingle(colour.c[0]);
  const float green = ToSingle(colour.c[1]);
  const float blue = ToSingle(colour.c[2]);
  const float filter = ToSingle(colour.c[3]);
  const float transmit = ToSingle(colour.c[4]);
  ParseResult result = CandidateColor(std::move(name), red, green, blue, filter);
  result.transmit = transmit;
  result.file = directive.file->name;
  result.line = directive.token.line;
  ++loaded;
  (*sink_)(std::move(result));
}

// array[n][m]... { ... }: sizes, then the elements row after row, if given.
Value Interpreter::ArrayDeclaration() {
  auto array = std::make_shared<ArrayValue>();
  std::size_t total = 1;
  const std::size_t most = limits_.mostNameBytes / sizeof(Value);
  while (Peek().IsSymbol('[')) {
    Next();
    if (array->sizes.size() == kMostDimensions) {
      throw NoValue{"an array of more than " + std::to_string(kMostDimensions) + " dimensions"};
    }
    const double size = Float("the size of an array");
    if (!Next().IsSymbol(']')) throw NoValue{"no ']' after the size of an array"};
    if (!(size >= 1)) throw NoValue{"an array of no elements"};
    if (size > static_cast<double>(most) || total > most / static_cast<std::size_t>(size)) {
      Fail(kOutOfMemory);
    }
    array->sizes.push_back(static_cast<std::size_t>(size));
    total *= array->sizes.back();
  }
  if (array->sizes.empty()) throw NoValue{"an array without a size"};
  Spend(static_cast<int64_t>(total / kElementsPerStep));
  array->elements.resize(total);
  array->set.assign(total, false);
  array->bytes = total * sizeof(Value);
  if (Peek().IsSymbol('{')) {
    std::size_t at = 0;
    ArrayElements(*array, 0, at);
  }
  Value value;
  value.kind = ValueKind::Array;
  value.array = std::move(array);
  return value;
}

void Interpreter::ArrayElements(ArrayValue& array, std::size_t dimension, std::size_t& at) {
  if (!Next().IsSymbol('{')) throw NoValue{"no '{' in an array's elements"};
  for (std::size_t i = 0; i < array.sizes[dimension]; ++i) {
    if (i > 0 && !Next().IsSymbol(',')) throw NoValue{"fewer elements than the array holds"};
    if (dimension + 1 < array.sizes.size()) {
      ArrayElements(array, dimension + 1, at);
      continue;
    }
    Value element = Expression();
    if (element.kind == ValueKind::Array || element.kind == ValueKind::Other) {
      throw NoValue{"an array element that is not a value"};
    }
    RoundColour(element);
    array.bytes += element.text.size();
    array.elements[at] = std::move(element);
    array.set[at++] = true;
  }
  if (Peek().IsSymbol(',')) Next();
  if (!Next().IsSymbol('}')) throw NoValue{"more elements than the array holds"};
}

}  // namespace tintdeck::povray
