// User functions: `function(a, b) { ... }` and `function { ... }` (whose
// parameters are x, y and z, u and v standing for x and y), compiled where
// they are declared into a program of a small stack machine and run in
// double precision, as the renderer's function machine runs them: a name of
// the scene stands for the value it had then, and a division by zero or a
// root of a negative number gives the IEEE result rather than an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "loading/povray_reader/expression_words.hpp"

namespace tintdeck::povray {

struct UserFunction;

struct FunctionStep {
  enum class Op : uint8_t {
    Constant,  // value
    Slot,      // a parameter or sum()'s counter: index
    Binary,    // symbol: + - * / < > = ! (not equal), l (<=), g (>=), & |
    Negate,
    Builtin,    // builtin, count of values
    Call,       // callee, count of values
    LoopStart,  // sum() or prod(): index is the counter; jump past LoopEnd
    LoopEnd,    // jump back to the body
  };
  Op op = Op::Constant;
  char symbol = 0;
  bool product = false;  // prod() rather than sum()
  Function builtin = Function::Abs;
  int32_t index = 0;
  int32_t count = 0;
  int32_t jump = 0;
  double value = 0;
};

struct UserFunction {
  int parameters = 0;
  int slots = 0;           // parameters and counters
  std::string unmodelled;  // what it is when it cannot be run here, else empty
  std::vector<FunctionStep> steps;
  std::vector<std::shared_ptr<const UserFunction>> callees;
  int callDepth = 1;  // this function and the deepest chain of calls from it
  std::size_t Bytes() const;
};

// Functions calling functions this deep are refused where they are declared.
inline constexpr int kMostCallDepth = 100;

// The function's value for these arguments (as many as it has parameters).
// Each step taken counts against `budget`; past it, NoValue.
double RunFunction(const UserFunction& function, const double* arguments, int64_t& budget);

}  // namespace tintdeck::povray
