// The stack machine that runs user functions. Its program is in postfix
// order, so it needs no recursion but for a call of another function, and
// the depth of those is bounded where functions are declared.
#include "loading/povray_reader/user_functions.hpp"

#include <cmath>

#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {
namespace {

// Runs a compiled function one step at a time over a stack of doubles: operand steps push a value,
// while operators and calls replace their operands with one result. Parameters and loop counters
// live in slots apart from that stack, and the loops under way have a stack of their own,
// innermost last. A call recurses through RunFunction with fresh slots and stacks, but the step
// budget is shared by the whole chain of calls. The helpers before it each work out a single
// result and keep no state.
constexpr double kPi = 3.1415926535897932384626;

// Truth is a double here: a comparison gives 1 or 0, and & and | take anything but 0 as true, NaN
// included. A symbol without a case of its own is treated as |.
double Binary(char symbol, double a, double b) {
  switch (symbol) {
    case '+':
      return a + b;
    case '-':
      return a - b;
    case '*':
      return a * b;
    case '/':
      return a / b;
    case '<':
      return a < b;
    case 'l':
      return a <= b;
    case '=':
      return a == b;
    case '!':
      return a != b;
    case 'g':
      return a >= b;
    case '>':
      return a > b;
    case '&':
      return a != 0 && b != 0;
    default:
      return a != 0 || b != 0;
  }
}

// With three values zero goes with the positives, with four it has a value of its own: (5, 10, 20)
// gives 20, (0, 10, 20, 30) gives 20 and (5, 10, 20, 30) gives 30.
double Select(const double* a, int count) {
  if (a[0] < 0) return a[1];
  if (count == 3 || a[0] == 0) return a[2];
  return a[3];
}

// fmax and fmin pass over a NaN when the other operand is a number, so the result is NaN only if
// every value is. The first value is read before the loop, so there must be at least one.
double Extreme(const double* a, int count, bool most) {
  double result = a[0];
  for (int i = 1; i < count; ++i) result = most ? std::fmax(result, a[i]) : std::fmin(result, a[i]);
  return result;
}

// The machine's own forms: no error for any value, int and div through the
// renderer's conversion to int.
double Builtin(Function function, const double* a, int count) {
  switch (function) {
    case Function::Abs:
      return std::fabs(a[0]);
    case Function::Acos:
      return std::acos(a[0]);
    case Function::Acosh:
      return std::acosh(a[0]);
    case Function::Asin:
      return std::asin(a[0]);
    case Function::Asinh:
      return std::asinh(a[0]);
    case Function::Atan:
      return std::atan(a[0]);
    case Function::Atan2:
      return std::atan2(a[0], a[1]);
    case Function::Atanh:
      return std::atanh(a[0]);
    case Function::Ceil:
      return std::ceil(a[0]);
    case Function::Cos:
      return std::cos(a[0]);
    case Function::Cosh:
      return std::cosh(a[0]);
    case Function::Degrees:
      return a[0] * 180.0 / kPi;
    case Function::Div:
      // The quotient is taken in double first, so a zero divisor reaches the conversion as an
      // infinity or a NaN, not as an integer division by zero.
      return RendererInt(a[0] / a[1]);
    case Function::Exp:
      return std::exp(a[0]);
    case Function::Floor:
      return std::floor(a[0]);
    case Function::Int:
      return RendererInt(a[0]);
    case Function::Ln:
      return std::log(a[0]);
    case Function::Log:
      return std::log10(a[0]);
    case Function::Max:
    case Function::Min:
      return Extreme(a, count, function == Function::Max);
    case Function::Mod:
      // The result takes the sign of the first value: -7 and 3 give -1, not 2.
      return std::fmod(a[0], a[1]);
    case Function::Pow:
      return std::pow(a[0], a[1]);
    case Function::Radians:
      return a[0] * kPi / 180.0;
    case Function::Select:
      return Select(a, count);
    case Function::Sin:
      return std::sin(a[0]);
    case Function::Sinh:
      return std::sinh(a[0]);
    case Function::Sqrt:
      return std::sqrt(a[0]);
    case Function::Tan:
      return std::tan(a[0]);
    case Function::Tanh:
      return std::tanh(a[0]);
    default:
      return 0;
  }
}

struct Loop {
  int32_t slot;
  double last;
  double total;
};

}  // namespace

// A callee counts only as the pointer held here, not with its own steps.
std::size_t UserFunction::Bytes() const {
  return sizeof(UserFunction) + unmodelled.size() + steps.size() * sizeof(FunctionStep) +
         callees.size() * sizeof(callees[0]);
}

double RunFunction(const UserFunction& function, const double* arguments, int64_t& budget) {
  // Parameters take the first slots and counters the rest. The arguments are copied because they
  // may lie in the caller's stack.
  std::vector<double> slots(static_cast<std::size_t>(function.slots), 0.0);
  for (int i = 0; i < function.parameters; ++i) slots[static_cast<std::size_t>(i)] = arguments[i];
  std::vector<double> stack;
  std::vector<Loop> loops;
  const auto pop = [&stack] {
    const double top = stack.back();
    stack.pop_back();
    return top;
  };
  for (std::size_t at = 0; at < function.steps.size(); ++at) {
    // Counted before the step runs, so a budget of 5 allows five steps and the sixth throws. Every
    // turn of a loop pays again for its body.
    if (--budget < 0) throw NoValue{"the functions take too many steps to work out"};
    const FunctionStep& step = function.steps[at];
    switch (step.op) {
      case FunctionStep::Op::Constant:
        stack.push_back(step.value);
        break;
      case FunctionStep::Op::Slot:
        stack.push_back(slots[static_cast<std::size_t>(step.index)]);
        break;
      case FunctionStep::Op::Binary: {
        // The right operand was pushed last, so it comes off first: 7 - 2 pushes 7, then 2.
        const double b = pop();
        const double a = pop();
        stack.push_back(Binary(step.symbol, a, b));
        break;
      }
      case FunctionStep::Op::Negate:
        stack.back() = -stack.back();
        break;
      case FunctionStep::Op::Builtin:
      case FunctionStep::Op::Call: {
        const std::size_t first = stack.size() - static_cast<std::size_t>(step.count);
        const double result =
            step.op == FunctionStep::Op::Builtin
                ? Builtin(step.builtin, &stack[first], step.count)
                : RunFunction(*function.callees[static_cast<std::size_t>(step.index)],
                              &stack[first], budget);
        // The arguments are dropped only now, as the call read them in place on this stack.
        stack.resize(first);
        stack.push_back(result);
        break;
      }
      case FunctionStep::Op::LoopStart: {
        const double last = pop();
        const double first = pop();
        // Written as a negation so that a NaN bound also makes the loop empty. An empty sum is 0
        // and an empty product 1.
        if (!(first <= last)) {
          stack.push_back(step.product ? 1 : 0);
          // The for loop still adds 1 to a jump, so a jump holds the index just before the step to
          // run next.
          at = static_cast<std::size_t>(step.jump);
          break;
        }
        slots[static_cast<std::size_t>(step.index)] = first;
        loops.push_back({step.index, last, step.product ? 1.0 : 0.0});
        break;
      }
      case FunctionStep::Op::LoopEnd: {
        Loop& loop = loops.back();
        const double term = pop();
        loop.total = step.product ? loop.total * term : loop.total + term;
        double& counter = slots[static_cast<std::size_t>(loop.slot)];
        counter += 1;
        // Summing the counter's square from 1 to 3 makes the total 1, 5, then 14; the counter
        // reaches 4 and 14 is pushed. From 2^53 on, adding 1 may leave the counter unchanged, and
        // then the budget is what ends the loop.
        if (counter <= loop.last) {
          at = static_cast<std::size_t>(step.jump);
        } else {
          stack.push_back(loop.total);
          loops.pop_back();
        }
        break;
      }
    }
  }
  return stack.empty() ? 0 : stack.back();
}

}  // namespace tintdeck::povray
