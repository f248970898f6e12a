// A value of floats and vectors as a small program, compiled once from a
// file's tokens where a loop or a macro reads it again and again: numbers,
// names, vectors, the operators, the float functions and rand, and the
// calls of macros whose bodies are such values, their bodies put in their
// place as the reader puts them. What a name holds and which macro a name
// is are looked at when the program runs; where they are not what the
// program was made for, the tokens are read as the reader reads them, so
// the program gives what that reading would, bit for bit.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/tokens.hpp"
#include "loading/povray_reader/values.hpp"

namespace tintdeck::povray {

struct ValueStep {
  enum class Op : uint8_t {
    Constant,
    Name,      // the float or vector the name holds
    Local,     // a macro's parameter, held in `count`
    SetLocal,  // the value taken into `count`
    Version,   // the #version in force
    Vector,    // of `count` floats
    Negate,
    Not,  // `count` holds how many: 1 or 2
    Add,
    Subtract,
    Multiply,
    Divide,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Equal,
    NotEqual,
    And,
    Or,
    Choose,    // c ? a : b, all three read
    Function,  // a float function of `count` floats
    Least,     // min of `count`
    Most,      // max of `count`
    Rand,
  };
  Op op = Op::Constant;
  Function function = Function::Abs;
  uint16_t count = 0;
  WordId name = 0;
  double constant = 0;
};

struct ValueCode {
  std::vector<ValueStep> steps;
  // The macro each name called must still be when the program runs.
  std::vector<std::pair<WordId, const MacroDefinition*>> macros;
  uint32_t end = 0;            // the index of the first token after the value
  int64_t work = 0;            // what reading its tokens and calling its macros counts
  int deepest = 0;             // values held at once while it runs
  int locals = 0;              // parameters of the macros called
  int callDepth = 0;           // macros called inside each other
  int levels = 0;              // values nested in it, itself counted, as the reader counts them
  std::size_t localBytes = 0;  // at most what the parameters would cost as names
  // A value of floats alone, each name's a float, can run on floats: its
  // other terms are then zeros, or those of the name `otherTerms` (0 for
  // none), as the reader carries them.
  bool floatsOnly = false;
  WordId otherTerms = 0;
};

// What a program holds as it runs: a float, a vector or a colour, as a
// Value holds them.
struct Num {
  std::array<double, 5> c{};
  int terms = 1;
  ValueKind kind = ValueKind::Float;
};

class Interpreter;

// The value whose first token is at `at` of the frame being read (none at
// or past `limit`); nothing when it is not one that compiles.
std::optional<ValueCode> CompileValue(Interpreter& in, std::size_t file, uint32_t at,
                                      uint32_t limit);

}  // namespace tintdeck::povray
