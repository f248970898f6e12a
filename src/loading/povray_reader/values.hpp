// What a name of a POV-Ray file can hold, and the name table that holds them.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "loading/povray_reader/tokens.hpp"
#include "loading/povray_reader/words.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {

enum class ValueKind : uint8_t { Float, Vector, Colour, String, Array, Other };

struct ArrayValue;

// A float has 1 term, a vector 2 to 5, a colour 5: red, green, blue, filter,
// transmit. Arithmetic is carried in double precision; a colour's terms are
// stored in single precision, as the renderer keeps them.
struct Value {
  ValueKind kind = ValueKind::Float;
  int terms = 1;
  std::array<double, 5> c{};
  std::string text;                   // a string's
  std::shared_ptr<ArrayValue> array;  // an array's
  // A float picked out of a vector by a component (V.red), and worked on
  // only as floats since: its other terms are still the vector's, which a
  // comparison or & and | on its right meets, as the renderer has it.
  bool keepsTerms = false;
  bool IsNumeric() const { return kind <= ValueKind::Colour; }
  // A user function is of kind Other with no terms, c[0] its number among
  // the reading's functions (Interpreter::FunctionOf).
  bool IsFunction() const { return kind == ValueKind::Other && terms == 0; }
};

// An element may itself be an array. Every element held counts against the
// reading's bound of elements, `live`, until its array goes.
struct ArrayValue {
  std::vector<std::size_t> sizes;  // one per dimension
  std::vector<Value> elements;     // row after row
  std::vector<bool> set;           // which elements were given a value
  std::size_t* live = nullptr;
  int depth = 1;  // arrays within arrays, this one counted

  ArrayValue() = default;
  ArrayValue(const ArrayValue&) = delete;
  ArrayValue& operator=(const ArrayValue&) = delete;
  ~ArrayValue() {
    if (live != nullptr) *live -= elements.size();
  }
};

// POV-Ray's conditions and comparisons allow for rounding: a value within
// 1e-10 of zero is false, two within 1e-10 of each other are equal (= and
// != and the <= and >= that include it); < and > are exact.
inline constexpr double kEpsilon = 1e-10;
inline bool IsTrue(double x) {
  return std::fabs(x) > kEpsilon;
}
inline bool Near(double a, double b) {
  return !(std::fabs(a - b) > kEpsilon);
}

// A colour is stored in single precision wherever it is held: in a name, an
// array's element, a macro's parameter. A term beyond the single range fails
// with 6, as the number conversion does; one that is already infinite or no
// number stays so.
inline void RoundColour(Value& value) {
  value.keepsTerms = false;
  if (value.kind != ValueKind::Colour) return;
  for (double& term : value.c) {
    if (std::isfinite(term)) term = ToSingle(term);
  }
}

// A macro: where its body lies and what it takes.
struct MacroDefinition {
  std::size_t file = 0;    // index of the file that defines it
  uint32_t bodyStart = 0;  // the index of the token after the parameter list
  uint32_t bodyEnd = 0;    // the index of its #end
  std::vector<WordId> parameters;
};

// A parameter given as a bare name, or as an array's element alone, stands
// for the caller's name or element: what the macro assigns to it, the
// caller's holds.
struct Reference {
  std::size_t scope = 0;
  WordId name = 0;
  std::vector<double> index;  // an element given alone, A[i]: that element
};

struct Symbol {
  Value value;
  std::shared_ptr<MacroDefinition> macro;  // set for a macro
  std::shared_ptr<Reference> reference;    // set for a parameter passed by name
  // What the table counted for it when it was set: an array's elements
  // change in place, so its cost when it goes may differ.
  std::size_t counted = 0;
};

// Scopes from the outermost (the file read and #declare) to the innermost
// (the include file or macro being read). Each word keeps its symbols of
// every scope, innermost last, so that the symbol a name stands for is
// found at once, however many scopes are open. Bounded by the number of
// names and by the bytes they hold, all scopes together: past either bound
// the reading fails with 7 (out of memory).
class NameTable {
 public:
  static constexpr std::size_t kMostNames = 1'000'000;
  static constexpr std::size_t kMostBytes = std::size_t{64} << 20;

  explicit NameTable(const Words& words, std::size_t mostNames = kMostNames,
                     std::size_t mostBytes = kMostBytes);

  // A macro's scope holds its parameters and its #local names: the macro's
  // own, which never show.
  void PushScope(bool macro = false);
  void PopScope();  // never the outermost
  std::size_t Innermost() const { return macro_.size() - 1; }
  bool IsMacroScope(std::size_t scope) const { return scope < macro_.size() && macro_[scope]; }

  // The innermost symbol of that name, and its scope.
  Symbol* Find(WordId name, std::size_t* scope = nullptr) {
    if (name >= bound_.size() || bound_[name].empty()) return nullptr;
    Binding& innermost = bound_[name].back();
    if (scope != nullptr) *scope = innermost.scope;
    return &innermost.symbol;
  }
  Symbol* FindIn(std::size_t scope, WordId name);
  void Set(std::size_t scope, WordId name, Symbol symbol);
  bool Remove(WordId name);  // the innermost; false when none

  // An array element given a value changes what its name holds: the
  // difference is counted as the name's (7 past the bound).
  void Grow(std::size_t more);
  // What an array's elements hold beyond the array itself, theirs too.
  static std::size_t ElementBytes(const Value& value);
  void Shrink(std::size_t less) { bytes_ -= less; }

  std::size_t Names() const { return names_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Binding {
    std::size_t scope = 0;
    Symbol symbol;
  };
  std::size_t BytesOf(WordId name, const Symbol& symbol) const;

  const Words& words_;
  std::vector<std::vector<Binding>> bound_;  // by word, outermost first
  // The words each scope but the outermost binds, so that it can let them
  // go; the outermost never goes. Kept for as many scopes as were ever open.
  std::vector<std::vector<WordId>> scopeWords_;
  std::vector<bool> macro_;
  std::size_t mostNames_;
  std::size_t mostBytes_;
  std::size_t names_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace tintdeck::povray
