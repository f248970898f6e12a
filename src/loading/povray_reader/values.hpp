// What a name of a POV-Ray file can hold, and the name table that holds them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "loading/povray_reader/tokens.hpp"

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
  bool IsNumeric() const { return kind <= ValueKind::Colour; }
};

// Copied as a name is assigned, as the renderer copies it; the copies share
// their elements until one of them is given an element of its own.
struct ArrayValue {
  std::vector<std::size_t> sizes;  // one per dimension
  std::vector<Value> elements;     // row after row
  std::vector<bool> set;           // which elements were given a value
  std::size_t bytes = 0;           // what the elements hold, their strings too
};

// A macro: where its body lies and what it takes.
struct MacroDefinition {
  std::size_t file = 0;  // index of the file that defines it
  TextPlace bodyStart;   // after the parameter list
  uint32_t bodyEnd = 0;  // the offset of its #end
  std::vector<std::string> parameters;
};

// A parameter given as a bare name stands for the caller's name: what the
// macro assigns to it, the caller's name holds.
struct Reference {
  std::size_t scope = 0;
  std::string name;
};

struct Symbol {
  Value value;
  std::shared_ptr<MacroDefinition> macro;  // set for a macro
  std::shared_ptr<Reference> reference;    // set for a parameter passed by name
};

// Scopes from the outermost (the file read and #declare) to the innermost
// (the include file or macro being read). Bounded by the number of names
// and by the bytes they hold, all scopes together: past either bound the
// reading fails with 7 (out of memory).
class NameTable {
 public:
  static constexpr std::size_t kMostNames = 1'000'000;
  static constexpr std::size_t kMostBytes = std::size_t{64} << 20;

  explicit NameTable(std::size_t mostNames = kMostNames, std::size_t mostBytes = kMostBytes);

  void PushScope();
  void PopScope();  // never the outermost
  std::size_t Innermost() const { return scopes_.size() - 1; }

  // The innermost symbol of that name, and its scope.
  Symbol* Find(std::string_view name, std::size_t* scope = nullptr);
  Symbol* FindIn(std::size_t scope, std::string_view name);
  void Set(std::size_t scope, std::string_view name, Symbol symbol);
  bool Remove(std::string_view name);  // the innermost; false when none

  // An array element given a value changes what its name holds: the
  // difference is counted as the name's (7 past the bound).
  void Grow(std::size_t more);
  void Shrink(std::size_t less) { bytes_ -= less; }

  std::size_t Names() const { return names_; }
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Scope = std::unordered_map<std::string, Symbol, Hash, std::equal_to<>>;
  static std::size_t BytesOf(std::string_view name, const Symbol& symbol);

  std::vector<Scope> scopes_;
  std::size_t mostNames_;
  std::size_t mostBytes_;
  std::size_t names_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace tintdeck::povray
