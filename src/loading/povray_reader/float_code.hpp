// A value of floats as a small program, compiled once from a file's tokens
// where a loop or a macro reads it again and again: numbers, names, the
// operators and the float functions, and nothing whose meaning depends on
// more than what its names hold. A name stands for a float when the program
// runs; where one holds anything else, the tokens are read as the reader
// reads them, so the program gives what that reading would, bit for bit.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/tokens.hpp"
#include "loading/povray_reader/words.hpp"

namespace tintdeck::povray {

struct FloatStep {
  enum class Op : uint8_t {
    Constant,
    Name,     // the float the name holds
    Version,  // the #version in force
    Negate,
    Not,  // `constant` holds how many: 1 or 2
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

struct FloatCode {
  std::vector<FloatStep> steps;
  uint32_t end = 0;  // the index of the first token after the value
  int64_t work = 0;  // what reading its tokens counts
  int deepest = 0;   // values held at once while it runs
};

// The value whose first token is at `at`, none at or past `limit`; nothing
// when it is not one that compiles.
std::optional<FloatCode> CompileFloat(const SourceFile& file, Words& words, uint32_t at,
                                      uint32_t limit);

}  // namespace tintdeck::povray
