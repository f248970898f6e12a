// #declare and #local: where a value is stored, and which values show. Every
// colour the file declares shows in the order the declarations run, a
// macro's own #local temporaries excepted; an array shows its colours one by
// one as Name[i].
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {
namespace {

std::string Indexed(std::string_view name, const std::vector<std::size_t>& sizes, std::size_t at) {
  std::string suffix;
  for (std::size_t d = sizes.size(); d-- > 0;) {
    suffix = "[" + std::to_string(at % sizes[d]) + "]" + suffix;
    at /= sizes[d];
  }
  return std::string(name) + suffix;
}

// As many as the renderer takes.
constexpr std::size_t kMostDimensions = 5;

}  // namespace

// #local stores in the innermost scope; #declare changes the innermost name
// of that name wherever it is, a macro's or an include's #local too, and
// makes a new name everyone's. A parameter given by name is the caller's
// name. What a macro holds as its own never shows.
void Interpreter::StoreValue(const Tok& directive, WordId name, const std::vector<double>& index,
                             Value value, bool local) {
  if (!index.empty()) {
    StoreElement(directive, name, index, std::move(value));
    return;
  }
  value = Held(std::move(value));
  std::size_t scope = local ? names_.Innermost() : 0;
  const Symbol* found = local ? names_.FindIn(scope, name) : names_.Find(name, &scope);
  if (found != nullptr && found->reference && !found->reference->index.empty()) {
    StoreElement(directive, name, {}, std::move(value));
    return;
  }
  WordId target = name;
  if (found != nullptr && found->reference) {
    scope = found->reference->scope;
    target = found->reference->name;
  }
  const bool shows = !names_.IsMacroScope(scope);
  Symbol symbol;
  SpendOnCopy(value);
  symbol.value = value;
  names_.Set(scope, target, std::move(symbol));
  if (shows) Show(directive, words_.Spelling(target), value);
}

// The element the indexes name, arrays of arrays followed down. To assign
// it, each array on the way that another name or value shares is copied
// first, so that only this name's changes; `chain` gets each array on the
// way and the element's place in it.
Value* Interpreter::ElementAt(Value& array, const std::vector<double>& index, bool assigning,
                              std::vector<std::pair<ArrayValue*, std::size_t>>* chain) {
  Value* value = &array;
  std::size_t d = 0;
  while (d < index.size()) {
    if (value->kind != ValueKind::Array) {
      throw NoValue{"an index after a value that is not an array"};
    }
    if (index.size() - d < value->array->sizes.size()) {
      throw NoValue{"not as many indexes as dimensions"};
    }
    std::size_t at = 0;
    for (std::size_t size : value->array->sizes) {
      const double i = index[d++];
      if (!(i >= 0) || i >= static_cast<double>(size)) throw NoValue{"an index outside the array"};
      at = at * size + static_cast<std::size_t>(i);
    }
    if ((d < index.size() || !assigning) && !value->array->set[at]) {
      throw NoValue{"an element of the array that has no value"};
    }
    if (assigning && value->array.use_count() > 1) value->array = CopyOf(*value->array);
    if (chain != nullptr) chain->emplace_back(value->array.get(), at);
    value = &value->array->elements[at];
  }
  return value;
}

void Interpreter::StoreElement(const Tok& directive, WordId name, const std::vector<double>& index,
                               Value value) {
  std::size_t scope = 0;
  Symbol* symbol = names_.Find(name, &scope);
  WordId target = name;
  std::vector<double> path = index;
  if (symbol != nullptr && symbol->reference) {
    target = symbol->reference->name;
    scope = symbol->reference->scope;
    path.insert(path.begin(), symbol->reference->index.begin(), symbol->reference->index.end());
    symbol = names_.FindIn(scope, target);
  }
  if (symbol == nullptr || symbol->value.kind != ValueKind::Array) {
    throw NoValue{"an index after a name that is not an array"};
  }
  if (value.kind == ValueKind::Other) throw NoValue{"an array element that is not a value"};
  SpendOnCopy(value);
  // The element is found first, so that a wrong index changes nothing; what
  // it holds beyond its place is counted as the name's before it is held.
  Value copy = Held(std::move(value));
  std::string elementName(words_.Spelling(target));
  for (double i : path) elementName += "[" + std::to_string(static_cast<int64_t>(i)) + "]";
  std::vector<std::pair<ArrayValue*, std::size_t>> chain;
  Value& element = *ElementAt(symbol->value, path, true, &chain);
  // Arrays of arrays nest no deeper than values do, so that counting and
  // letting go of one never runs the stack out.
  const int inside = copy.kind == ValueKind::Array ? copy.array->depth : 0;
  if (static_cast<int>(chain.size()) + inside > kMaxNesting) {
    throw NoValue{"arrays nested deeper than " + std::to_string(kMaxNesting) + " levels"};
  }
  const std::size_t before = element.text.size() + NameTable::ElementBytes(element);
  const std::size_t after = copy.text.size() + NameTable::ElementBytes(copy);
  if (after > before) names_.Grow(after - before);
  if (after < before) names_.Shrink(before - after);
  symbol->counted = symbol->counted - before + after;
  element = copy;
  chain.back().first->set[chain.back().second] = true;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    int& depth = chain[k].first->depth;
    depth = std::max(depth, static_cast<int>(chain.size() - k) + inside);
  }
  if (names_.IsMacroScope(scope)) return;
  if (copy.kind == ValueKind::Colour) {
    Emit(directive, elementName, copy);
  } else if (copy.kind == ValueKind::Array) {
    Show(directive, elementName, copy);
  } else {
    PassOverKind(copy);
  }
}

void Interpreter::Show(const Tok& directive, std::string_view name, const Value& value) {
  if (value.kind == ValueKind::Colour) {
    Emit(directive, std::string(name), value);
    return;
  }
  if (value.kind != ValueKind::Array) {
    PassOverKind(value);
    return;
  }
  bool anyColour = false;
  ShowArray(directive, name, *value.array, anyColour);
  if (!anyColour) PassOverKind(value);
}

// Row after row, an array element's own elements in its place.
void Interpreter::ShowArray(const Tok& directive, std::string_view name, const ArrayValue& array,
                            bool& anyColour) {
  Spend(static_cast<int64_t>(array.elements.size() / kElementsPerStep));
  for (std::size_t i = 0; i < array.elements.size(); ++i) {
    if (!array.set[i]) continue;
    const Value& element = array.elements[i];
    if (element.kind == ValueKind::Colour) {
      anyColour = true;
      Emit(directive, Indexed(name, array.sizes, i), element);
    } else if (element.kind == ValueKind::Array) {
      ShowArray(directive, Indexed(name, array.sizes, i), *element.array, anyColour);
    }
  }
}

void Interpreter::PassOverKind(const Value& value) {
  // A macro's own temporaries are not the file's declarations.
  if (InMacro()) return;
  switch (value.kind) {
    case ValueKind::Float:
      ++passedOver.floats;
      return;
    case ValueKind::Vector:
      ++passedOver.vectors;
      return;
    case ValueKind::String:
      ++passedOver.strings;
      return;
    case ValueKind::Array:
      ++passedOver.arrays;
      return;
    case ValueKind::Colour:
    case ValueKind::Other:
      ++passedOver.objects;
      return;
  }
}

// Held by a name, an element or a parameter: a colour in single precision;
// an array shared until one of its holders changes an element.
Value Interpreter::Held(Value value) {
  RoundColour(value);
  return value;
}

std::shared_ptr<ArrayValue> Interpreter::CopyOf(const ArrayValue& from) {
  Spend(static_cast<int64_t>(from.elements.size() / kElementsCopiedPerStep));
  std::shared_ptr<ArrayValue> copy = NewArray(from.sizes);
  copy->elements = from.elements;
  copy->set = from.set;
  copy->depth = from.depth;
  return copy;
}

// However they nest, the arrays held together have no more elements than
// the names' bytes could hold.
std::shared_ptr<ArrayValue> Interpreter::NewArray(std::vector<std::size_t> sizes) {
  std::size_t total = 1;
  for (std::size_t size : sizes) total *= size;
  const std::size_t most = limits_.mostNameBytes / sizeof(Value);
  if (total > most - std::min(most, arrayElements_)) Fail(kOutOfMemory);
  auto array = std::make_shared<ArrayValue>();
  array->sizes = std::move(sizes);
  array->elements.resize(total);
  array->set.assign(total, false);
  arrayElements_ += total;
  array->live = &arrayElements_;
  return array;
}

// Stored in single precision one after the other, as the specified parser
// does.
// A colour with a term that is infinite or not a number (the renderer's
// division by zero) shows as invalid: red, green and blue of 3 each make a
// sum past the validity limit; a filter or transmit that is no number is 0.
void Interpreter::Emit(const Tok& directive, std::string name, const Value& colour) {
  std::array<double, 5> c = colour.c;
  bool finite = true;
  for (double& term : c) {
    if (std::isfinite(term)) continue;
    finite = false;
    term = 0;
  }
  if (!finite) {
    c[0] = c[1] = c[2] = 3;
    Note(Where(directive) + ": " + Shown(name) +
         " has a term that is infinite or not a number, shown as invalid");
  }
  const float red = ToSingle(c[0]);
  const float green = ToSingle(c[1]);
  const float blue = ToSingle(c[2]);
  const float filter = ToSingle(c[3]);
  const float transmit = ToSingle(c[4]);
  ParseResult result = CandidateColor(std::move(name), red, green, blue, filter);
  result.transmit = transmit;
  result.file = directive.file->name;
  result.line = directive.Line();
  ++loaded;
  (*sink_)(std::move(result));
}

// array[n][m]... { ... }: sizes, then the elements row after row, if given.
Value Interpreter::ArrayDeclaration() {
  std::vector<std::size_t> sizes;
  std::size_t total = 1;
  const std::size_t most = limits_.mostNameBytes / sizeof(Value);
  while (Peek().IsSymbol('[')) {
    Next();
    if (sizes.size() == kMostDimensions) {
      throw NoValue{"an array of more than " + std::to_string(kMostDimensions) + " dimensions"};
    }
    const double size = Float("the size of an array");
    if (!Next().IsSymbol(']')) throw NoValue{"no ']' after the size of an array"};
    if (!(size >= 1)) throw NoValue{"an array of no elements"};
    if (size > static_cast<double>(most) || total > most / static_cast<std::size_t>(size)) {
      Fail(kOutOfMemory);
    }
    sizes.push_back(static_cast<std::size_t>(size));
    total *= sizes.back();
  }
  if (sizes.empty()) throw NoValue{"an array without a size"};
  Spend(static_cast<int64_t>(total / kElementsPerStep));
  std::shared_ptr<ArrayValue> array = NewArray(std::move(sizes));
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
    if (element.kind == ValueKind::Other) throw NoValue{"an array element that is not a value"};
    if (element.kind == ValueKind::Array) {
      if (element.array->depth >= kMaxNesting) {
        throw NoValue{"arrays nested deeper than " + std::to_string(kMaxNesting) + " levels"};
      }
      array.depth = std::max(array.depth, element.array->depth + 1);
    }
    array.elements[at] = Held(std::move(element));
    array.set[at++] = true;
  }
  if (Peek().IsSymbol(',')) Next();
  if (!Next().IsSymbol('}')) throw NoValue{"more elements than the array holds"};
}

}  // namespace tintdeck::povray
