// A recursive-descent reader of values. Precedence, from loosest: ? :, then
// & and |, then the comparisons, then + and -, then * and /, then unary
// signs and !, then a factor with its dot and index. A float meeting a vector
// or colour is promoted to all its terms; a shorter vector meeting a longer
// one is padded with zeros; what meets a colour is a colour. A colour
// keyword reads a whole expression after it, so `rgb <1, 0, 0> * 0.5` is
// `rgb (<1, 0, 0> * 0.5)`.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"
#include "loading/povray_reader/user_functions.hpp"
#include "services/text_file/numbers.hpp"

namespace tintdeck::povray {

// The number conversion looks at no more than this many bytes.
constexpr std::size_t kLongestNumber = 255;

// Turns the tokens an Interpreter hands out into one Value, working the result out as it reads and
// building no tree. The two-sided levels take their operands from the next tighter level and fold
// them from the left through Termwise or Combine; parentheses, vector terms, indexes and arguments
// start over with a new Expression. The position, the names, the random streams and the work count
// live in the Interpreter, so reading a value moves them even when that value is then dropped.
// What cannot be read is thrown as NoValue, with the tokens before it already consumed.
class ExpressionReader {
 public:
  explicit ExpressionReader(Interpreter& in) : in_(in) {}

  // The depth is the reading's, not this reader's: a value read inside a
  // macro called inside a value nests as deep as the two together.
  Value Expression() {
    const ExpressionLevel level(in_.expressionDepth_);
    Value value = Logical();
    if (in_.Peek().IsSymbol('?')) {
      in_.Next();
      // Both branches are read whichever is chosen, since their tokens must be passed either way.
      // So a rand() in the branch not taken still advances its stream, and an unreadable value
      // there refuses the whole expression. The second branch may hold a ? of its own: a ? b : c ?
      // d : e is a ? b : (c ? d : e).
      const bool chosen = IsTrue(AsFloat(value, "a condition"));
      Value first = Expression();
      Expect(':');
      Value second = Expression();
      value = chosen ? std::move(first) : std::move(second);
    }
    return value;
  }

 private:
  // Comparisons and logic go term by term on vectors and colours, as
  // arithmetic does: <0.2, 0.5> < 0.4 is <1, 0>.
  Value Logical() {
    Value value = Comparison();
    // & and | share one level and group from the left: 1 | 0 & 0 is (1 | 0) & 0, which is 0. The
    // right side is read even when the left has settled the result.
    while (in_.Peek().IsSymbol('&') || in_.Peek().IsSymbol('|')) {
      const char op = in_.Next().Text()[0];
      value = Termwise(std::move(value), Comparison(), "a condition", [op](double a, double b) {
        return op == '&' ? (IsTrue(a) && IsTrue(b)) : (IsTrue(a) || IsTrue(b));
      });
    }
    return value;
  }

  Value Comparison() {
    Value value = Sum();
    for (;;) {
      const Tok& next = in_.Peek();
      char op = 0;
      // Inside a vector a > is its end and not a comparison: in <1, 2 > 1> the first > closes the
      // vector. Parentheses clear inVector_, so <1, (2 > 1)> has two terms.
      if (next.IsSymbol('<') || next.IsSymbol('=') || next.IsSymbol('!') ||
          (next.IsSymbol('>') && !inVector_)) {
        op = next.Text()[0];
      }
      if (op == 0) return value;
      in_.Next();
      bool orEqual = false;
      // ! needs an = after it, while = takes no second one: in a == b the second = is left for
      // Sum, which refuses it. Comparisons group from the left on their 1 or 0, so 3 > 2 > 1 is 1
      // > 1, which is 0.
      if (op == '!') {
        Expect('=');
      } else if (op != '=' && in_.Peek().IsSymbol('=')) {
        in_.Next();
        orEqual = true;
      }
      value = Termwise(std::move(value), Sum(), "a comparison", [op, orEqual](double a, double b) {
        switch (op) {
          case '<':
            return orEqual ? a <= b + kEpsilon : a < b;
          case '>':
            return orEqual ? a >= b - kEpsilon : a > b;
          case '=':
            return Near(a, b);
          default:
            return !Near(a, b);
        }
      });
    }
  }

  Value Sum() {
    Value value = Product();
    while (in_.Peek().IsSymbol('+') || in_.Peek().IsSymbol('-')) {
      const char op = in_.Next().Text()[0];
      value = Combine(std::move(value), Product(), op);
    }
    return value;
  }

  Value Product() {
    Value value = Unary();
    while (in_.Peek().IsSymbol('*') || in_.Peek().IsSymbol('/')) {
      const char op = in_.Next().Text()[0];
      value = Combine(std::move(value), Unary(), op);
    }
    return value;
  }

  // Unary signs are counted in a loop: a long run of them needs no stack.
  Value Unary() {
    bool negative = false;
    int nots = 0;
    for (;;) {
      const Tok& next = in_.Peek();
      if (next.IsSymbol('+') || next.IsSymbol('-')) {
        negative ^= in_.Next().Text()[0] == '-';
      } else if (next.IsSymbol('!')) {
        in_.Next();
        ++nots;
        // The count stays at 1 or 2 however long the run, and keeps its parity: three become 1,
        // four become 2.
        if (nots > 2) nots -= 2;
      } else {
        break;
      }
    }
    Value value = Postfix();
    // The sign is applied before the nots, whatever order they were written in: -!0 negates 0
    // first and gives 1. An even count still has an effect, as it turns a value into its truth:
    // !!5 is 1.
    if (negative) {
      Numeric(value, "a sign");
      for (int i = 0; i < value.terms; ++i) value.c[i] = -value.c[i];
    }
    if (nots > 0) {
      Numeric(value, "!");
      for (int i = 0; i < value.terms; ++i) {
        const bool truth = IsTrue(value.c[i]);
        value.c[i] = nots % 2 == 1 ? !truth : truth;
      }
    }
    return value;
  }

  Value Postfix() {
    Value value = Factor();
    for (;;) {
      if (in_.Peek().IsSymbol('.')) {
        in_.Next();
        const Tok member = in_.Next();
        if (!member.Is(TokenKind::Name)) Unexpected(member);
        value = Member(value, member.Text());
      } else if (in_.Peek().IsSymbol('[') && value.kind == ValueKind::Array) {
        value = Element(value);
      } else {
        return value;
      }
    }
  }

  Value Element(const Value& array) {
    std::size_t at = 0;
    // The index is folded in row order, one bracket for each dimension: with sizes 2 and 3, [1][2]
    // gives 0 * 2 + 1 = 1, then 1 * 3 + 2 = 5. Fewer brackets than dimensions are refused by
    // Expect.
    for (std::size_t size : array.array->sizes) {
      Expect('[');
      const double index = Float("an index");
      Expect(']');
      // Written as !(index >= 0) so that a NaN is refused too, before the cast to an unsigned
      // type. A fraction is cut off: 1.9 is element 1.
      if (!(index >= 0) || index >= static_cast<double>(size)) {
        throw NoValue{"an index outside the array"};
      }
      at = at * size + static_cast<std::size_t>(index);
    }
    if (!array.array->set[at]) throw NoValue{"an element of the array that has no value"};
    in_.SpendOnCopy(array.array->elements[at]);
    return array.array->elements[at];
  }

  Value Factor() {
    const Tok tok = in_.Next();
    switch (tok.token.kind) {
      case TokenKind::Number:
        return Number(tok);
      case TokenKind::Name:
        return Named(tok);
      case TokenKind::String:
        return StringLiteral(tok.Text());
      default:
        break;
    }
    if (tok.IsSymbol('(')) {
      const bool wasInVector = inVector_;
      inVector_ = false;
      Value value = Expression();
      inVector_ = wasInVector;
      Expect(')');
      // Parentheses make a picked component an ordinary float: (v.x) is promoted in a comparison,
      // where a bare v.x on the right is not.
      value.keepsTerms = false;
      return value;
    }
    if (tok.IsSymbol('<')) return Vector();
    Unexpected(tok);
  }

  static Value Number(const Tok& tok) {
    if (tok.Text().size() > kLongestNumber) throw NoValue{"a number too long to read"};
    return FloatValue(ParseNumber(tok.Text()));
  }

  Value Named(const Tok& tok) {
    const std::string_view name = tok.Text();
    const WordId word = in_.WordOf(tok);
    const WordInfo& info = in_.words_.Info(word);
    if (info.reserved) {
      if (info.colourKeyword) {
        in_.Unget(tok);
        return ColourBody();
      }
      if (const FloatWord* floatWord = info.floatWord) {
        if (name == "version") return FloatValue(in_.version_);
        if (name == "now") return FloatValue(DaysSince2000());
        return FloatValue(floatWord->value);
      }
      if (name == "function") return in_.FunctionDeclaration();
      if (name == "input_file_name") return StringValue(in_.sources_.front()->name);
      if (const AxisWord* axis = info.axis) {
        Value value;
        value.kind = ValueKind::Vector;
        value.terms = axis->terms;
        value.c[axis->term] = 1;
        return value;
      }
      if (const FunctionWord* function = info.function) return Call(*function);
      if (name == "array") return in_.ArrayDeclaration();
    }
    std::size_t scope = 0;
    Symbol* symbol = in_.names_.Find(word, &scope);
    std::shared_ptr<Reference> reference;
    if (symbol != nullptr && symbol->reference) {
      reference = symbol->reference;
      symbol = in_.names_.FindIn(reference->scope, reference->name);
    }
    if (symbol == nullptr) throw NoValue{"unknown name " + Shown(name)};
    // A function's name is a call only with ( after it; without one the function itself is the
    // value, copied below. The shared pointer keeps the function alive through the call, whatever
    // reading the arguments does to the name.
    if (symbol->value.IsFunction() && in_.Peek().IsSymbol('(')) {
      const std::shared_ptr<const UserFunction> function = in_.FunctionOf(symbol->value);
      return CallUser(name, *function);
    }
    if (symbol->value.kind == ValueKind::Other && !symbol->value.IsFunction()) {
      throw NoValue{Shown(name) + " is not a value"};
    }
    if (reference && !reference->index.empty()) {
      const Value& element = *in_.ElementAt(symbol->value, reference->index, false);
      in_.SpendOnCopy(element);
      return element;
    }
    in_.SpendOnCopy(symbol->value);
    return symbol->value;
  }

  Value Vector() {
    const bool wasInVector = inVector_;
    inVector_ = true;
    Value vector;
    vector.kind = ValueKind::Vector;
    vector.terms = 0;
    for (;;) {
      if (vector.terms == 5) throw NoValue{"a vector of more than 5 terms"};
      vector.c[vector.terms++] = Float("a vector term");
      if (!in_.Peek().IsSymbol(',')) break;
      in_.Next();
    }
    inVector_ = wasInVector;
    Expect('>');
    if (vector.terms < 2) throw NoValue{"a vector of one term"};
    if (vector.terms == 5) vector.kind = ValueKind::Colour;
    return vector;
  }

  // color or colour (optional), then an expression or a colour vector
  // keyword, then single components, each changing what was read so far,
  // starting from black.
  Value ColourBody() {
    if (in_.Peek().Is(TokenKind::Name) && in_.InfoOf(in_.Peek()).colourWord) in_.Next();
    Value colour;
    colour.kind = ValueKind::Colour;
    colour.terms = 5;
    bool started = false;
    for (;; started = true) {
      const Tok& tok = in_.Peek();
      const WordInfo* info = tok.Is(TokenKind::Name) ? &in_.InfoOf(tok) : nullptr;
      const ColourVectorWord* vectorWord = info != nullptr ? info->colourVector : nullptr;
      const ComponentWord* component = info != nullptr ? info->component : nullptr;
      // A colour vector word or a plain expression can only come first. Components may come first
      // or follow, and a later one overwrites: red 1 red 0.5 leaves 0.5. Any other word after the
      // first part ends the colour and stays unread.
      if (vectorWord != nullptr && !started) {
        in_.Next();
        SetFromVector(colour, *vectorWord, Expression());
        // Only the terms of the vector are decoded. A component that follows is stored as it is
        // given.
        if (vectorWord->srgb) ToWorkingGamma(colour, in_.gamma.assumedGamma);
      } else if (component != nullptr) {
        in_.Next();
        colour.c[component->target] = Float("the value after a colour component");
      } else if (!started && StartsExpression(tok)) {
        colour = AsColour(Expression());
      } else {
        break;
      }
    }
    if (!started) Unexpected(in_.Peek());
    // Rounding waits until here so that it covers the components given after a vector too.
    RoundColour(colour);
    return colour;
  }

  static bool StartsExpression(const Tok& tok) {
    return tok.Is(TokenKind::Number) || tok.Is(TokenKind::Name) || tok.IsSymbol('(') ||
           tok.IsSymbol('<') || tok.IsSymbol('+') || tok.IsSymbol('-');
  }

  Value Call(const FunctionWord& function);
  Value CallUser(std::string_view name, const UserFunction& function);
  Value Defined();
  static double DaysSince2000();
  Value Member(const Value& value, std::string_view member);
  static Value Combine(Value a, Value b, char op);
  // Each term of a with b's, the shorter promoted as arithmetic promotes it.
  // A float on the right that keeps a vector's terms is not promoted: its
  // other terms are met as they are.
  template <typename Op>
  static Value Termwise(Value a, Value b, std::string_view what, Op op) {
    Numeric(a, what);
    Numeric(b, what);
    const bool colour = a.kind == ValueKind::Colour || b.kind == ValueKind::Colour;
    const int terms = colour ? 5 : std::max(a.terms, b.terms);
    a = Promoted(std::move(a), terms);
    // In <1, 5, 9> = <3, 5, 9>.x the right side still has 5 and 9 behind its picked 3, so the
    // result is <0, 1, 1>. Promoted, it would be 3 throughout and give <0, 0, 0>.
    if (!(b.terms == 1 && b.keepsTerms)) b = Promoted(std::move(b), terms);
    a.keepsTerms = a.terms == 1 && a.keepsTerms;
    for (int i = 0; i < terms; ++i) a.c[i] = op(a.c[i], b.c[i]);
    if (colour) a.kind = ValueKind::Colour;
    return a;
  }

  void Expect(char symbol) {
    const Tok tok = in_.Next();
    if (!tok.IsSymbol(symbol)) Unexpected(tok);
  }

  [[noreturn]] static void Unexpected(const Tok& tok) {
    if (tok.Is(TokenKind::End)) throw NoValue{"the value goes on past the end of the file"};
    throw NoValue{"unexpected " + Shown(tok.Text())};
  }

  double Float(std::string_view what) { return AsFloat(Expression(), what); }

  Interpreter& in_;
  // True while the terms of a vector are read, where > closes instead of comparing. Whoever
  // changes it saves the old value and puts it back, as vectors, parentheses and calls nest.
  bool inVector_ = false;

  friend class Interpreter;
};

Value ExpressionReader::Call(const FunctionWord& function) {
  // These are refused, and defined is handed over, before any argument is read: what stands
  // between their parentheses need not be a value.
  if (function.function == Function::NeedsObject) {
    Refuse(function.name, " needs an object's shape, which is not modelled");
  }
  if (function.function == Function::NeedsNoise) {
    Refuse(function.name, " needs the renderer's noise, which is not modelled");
  }
  if (function.function == Function::Defined) return Defined();
  Expect('(');
  const bool wasInVector = inVector_;
  inVector_ = false;
  std::vector<Value> arguments;
  if (in_.Peek().IsSymbol(')')) {
    in_.Next();
  } else {
    for (;;) {
      if (arguments.size() == static_cast<std::size_t>(function.most)) {
        throw NoValue{"too many values for " + std::string(function.name)};
      }
      arguments.push_back(Expression());
      const Tok separator = in_.Next();
      if (separator.IsSymbol(')')) break;
      if (!separator.IsSymbol(',')) Unexpected(separator);
    }
  }
  inVector_ = wasInVector;
  if (arguments.size() < static_cast<std::size_t>(function.fewest)) {
    throw NoValue{"too few values for " + std::string(function.name)};
  }
  // Seed, Rand and FileExists take arguments[0] without a check, so their table entries must ask
  // for at least one value. They are done here because CallFunction is not given the Interpreter
  // they need.
  switch (function.function) {
    case Function::Seed:
      return FloatValue(in_.random_.Seed(AsFloat(arguments[0], "seed")));
    case Function::Rand:
      return FloatValue(in_.random_.Rand(AsFloat(arguments[0], "rand")));
    case Function::FileExists:
      if (arguments[0].kind != ValueKind::String) Refuse("file_exists of no string");
      return FloatValue(in_.FileExists(arguments[0].text, in_.last_) ? 1 : 0);
    default: {
      // What a function gives stands for all its terms, as a name's value does.
      Value result = CallFunction(function.function, arguments);
      result.keepsTerms = false;
      return result;
    }
  }
}

// A call of a user function from the scene: its values are floats.
Value ExpressionReader::CallUser(std::string_view name, const UserFunction& function) {
  Expect('(');
  const bool wasInVector = inVector_;
  inVector_ = false;
  std::vector<double> arguments;
  if (in_.Peek().IsSymbol(')')) {
    in_.Next();
  } else {
    for (;;) {
      // An unmodelled function is let off the count: its arguments are read up to the closing
      // parenthesis and dropped, so that the message gives the real reason for the refusal.
      if (arguments.size() == static_cast<std::size_t>(function.parameters) &&
          function.unmodelled.empty()) {
        Refuse("too many values for the function ", Shown(name));
      }
      arguments.push_back(Float("a function's value"));
      const Tok separator = in_.Next();
      if (separator.IsSymbol(')')) break;
      if (!separator.IsSymbol(',')) Unexpected(separator);
    }
  }
  inVector_ = wasInVector;
  if (!function.unmodelled.empty()) {
    Refuse(Shown(name) + " is ", function.unmodelled, ", which is not modelled");
  }
  // RunFunction gets a bare pointer and no length, so the count has to match before the call.
  if (arguments.size() != static_cast<std::size_t>(function.parameters)) {
    Refuse("too few values for the function ", Shown(name));
  }
  // Each step of the machine is a step of the reading's work: a function
  // past what is left of it ends the reading as the bound does.
  int64_t budget = std::max<int64_t>(0, in_.limits_.mostWork - in_.Work());
  const int64_t before = budget;
  try {
    // RunFunction lowers budget as it goes: with mostWork 1000 and 400 spent it starts at 600, and
    // ending at 550 costs 50.
    const double result = RunFunction(function, arguments.data(), budget);
    in_.Spend(before - budget);
    return FloatValue(result);
  } catch (const NoValue&) {
    // One step more than was used, so that a function that ran its budget down to 0 takes the
    // count past the bound: 400 + 600 + 1 is 1001 of 1000.
    in_.Spend(before - budget + 1);
    throw;
  }
}

// defined(Name) and defined(Name[i]...): the name is not read as a value.
Value ExpressionReader::Defined() {
  Expect('(');
  const Tok name = in_.NextRaw();
  if (!name.Is(TokenKind::Name)) Refuse("no name in defined()");
  const Symbol* symbol = in_.names_.Find(in_.WordOf(name));
  if (symbol != nullptr && symbol->reference) {
    symbol = in_.names_.FindIn(symbol->reference->scope, symbol->reference->name);
  }
  // A reserved word counts as not defined. With an index the question is about one element: an
  // unset one gives 0, but an index outside the array is refused and not answered with 0.
  bool defined = symbol != nullptr && !in_.InfoOf(name).reserved;
  if (in_.Peek().IsSymbol('[')) {
    if (!defined || symbol->value.kind != ValueKind::Array) {
      throw NoValue{"an index after a name that is not an array"};
    }
    const ArrayValue& array = *symbol->value.array;
    std::size_t at = 0;
    for (std::size_t size : array.sizes) {
      Expect('[');
      const double index = Float("an index");
      Expect(']');
      if (!(index >= 0) || index >= static_cast<double>(size)) {
        throw NoValue{"an index outside the array"};
      }
      at = at * size + static_cast<std::size_t>(index);
    }
    defined = array.set[at];
  }
  Expect(')');
  return FloatValue(defined ? 1 : 0);
}

double ExpressionReader::DaysSince2000() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // 10957 is the number of days from 1970 to 2000, 30 * 365 plus 7 leap days, so noon UTC on 2
  // January 2000 gives 1.5.
  return std::chrono::duration<double>(since).count() / 86400.0 - 10957.0;
}

Value ExpressionReader::Combine(Value a, Value b, char op) {
  Numeric(a, "arithmetic");
  Numeric(b, "arithmetic");
  // The shorter side is padded before the operator is applied, which shows in products and
  // quotients: <1, 2> * <2, 2, 2> is <2, 4, 0>, and <4, 2, 6> / <2, 1> ends in 6 / 0, infinity.
  const int terms = std::max(a.terms, b.terms);
  const bool colour = a.kind == ValueKind::Colour || b.kind == ValueKind::Colour;
  a = Promoted(std::move(a), colour ? 5 : terms);
  b = Promoted(std::move(b), colour ? 5 : terms);
  for (int i = 0; i < a.terms; ++i) {
    switch (op) {
      case '+':
        a.c[i] += b.c[i];
        break;
      case '-':
        a.c[i] -= b.c[i];
        break;
      case '*':
        a.c[i] *= b.c[i];
        break;
      default:
        // The renderer only warns, and goes on with infinity, whatever the
        // sign: 0/0 and -1/0 are infinity too.
        a.c[i] = b.c[i] == 0 ? HUGE_VAL : a.c[i] / b.c[i];
    }
  }
  if (colour) a.kind = ValueKind::Colour;
  return a;
}

Value ExpressionReader::Member(const Value& value, std::string_view member) {
  Numeric(value, "a component");
  const MemberWord* word = FindMemberWord(member);
  // A float is a value of one term: .x, .u and .red give it.
  if (word == nullptr) throw NoValue{"no component " + Shown(member)};
  if (word->term < 0) {
    // The grey a colour gives: its luminance by the renderer's weights.
    Value grey = value;
    grey.kind = ValueKind::Float;
    grey.terms = 1;
    grey.c[0] = 0.297 * value.c[0] + 0.589 * value.c[1] + 0.114 * value.c[2];
    grey.keepsTerms = value.terms > 1;
    return grey;
  }
  if (word->term >= value.terms) throw NoValue{"no component " + Shown(member)};
  // The copy leaves the source's other terms in c behind the picked one, and keepsTerms tells
  // Termwise to use them. A float's own component has none to keep.
  Value picked = value;
  picked.kind = ValueKind::Float;
  picked.terms = 1;
  picked.c[0] = value.c[word->term];
  picked.keepsTerms = value.terms > 1;
  return picked;
}

Value Interpreter::Expression() {
  Value value;
  // When the compiled form says no, the token reader starts from the present position, so
  // ExpressionCompiled must have consumed nothing by then. The two have to agree on every value
  // both can read.
  if (ExpressionCompiled(value)) return value;
  return ExpressionFromTokens();
}

Value Interpreter::ExpressionFromTokens() {
  return ExpressionReader(*this).Expression();
}

double Interpreter::Float(std::string_view what) {
  const Value value = Expression();
  return AsFloat(value, what);
}

std::string Interpreter::String() {
  const Value value = Expression();
  if (value.kind != ValueKind::String) throw NoValue{"no string where one belongs"};
  return value.text;
}

bool Interpreter::IsReservedWord(std::string_view name) const {
  return IsExpressionWord(name);
}

}  // namespace tintdeck::povray
