// The words expressions give a meaning of their own (colour keywords, the
// built-in floats and vectors, the functions, the components after a dot),
// and the small operations on values they share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loading/povray_reader/values.hpp"

namespace tintdeck::povray {

enum Term { kRed, kGreen, kBlue, kFilter, kTransmit };

// rgb and its kin: where the terms of a vector go, and where a float goes.
struct ColourVectorWord {
  std::string_view name;
  std::array<int, 5> targets;  // component of each vector term; -1 dropped
  std::array<bool, 5> fromFloat;
  bool srgb;
};
struct ComponentWord {
  std::string_view name;
  int target;
};
struct FloatWord {
  std::string_view name;
  double value;
};
struct AxisWord {
  std::string_view name;
  int terms;
  int term;
};
struct MemberWord {
  std::string_view name;
  int term;  // -1 for the grey
};
enum class Function {
  Abs,
  Acos,
  Acosh,
  Asin,
  Asinh,
  Atan,
  Atan2,
  Atanh,
  Ceil,
  Cos,
  Cosh,
  Degrees,
  Div,
  Exp,
  Floor,
  Int,
  Ln,
  Log,
  Max,
  Min,
  Mod,
  Pow,
  Radians,
  Select,
  Sin,
  Sinh,
  Sqrt,
  Tan,
  Tanh,
  Vlength,
  Vdot,
  Vcross,
  Vnormalize,
  Concat,
  Str,
  Chr,
  Strlen,
  DimensionSize,
  Dimensions,
  Strcmp,
  Substr,
  Asc,
  Val,
  Strupr,
  Strlwr,
  Vstr,
  Datetime,
  BitwiseAnd,
  BitwiseOr,
  BitwiseXor,
  Vrotate,
  VaxisRotate,
  // These ask the reading itself (ExpressionReader::Call).
  Seed,
  Rand,
  Defined,
  FileExists,
  // These need what the viewer does not model: an object, a pattern.
  NeedsObject,
  NeedsNoise,
};
struct FunctionWord {
  std::string_view name;
  Function function;
  int fewest;
  int most;
};

const ColourVectorWord* FindColourVectorWord(std::string_view name);
const ComponentWord* FindComponentWord(std::string_view name);
const FloatWord* FindFloatWord(std::string_view name);
const AxisWord* FindAxisWord(std::string_view name);
const MemberWord* FindMemberWord(std::string_view name);
const FunctionWord* FindFunctionWord(std::string_view name);
bool IsColourKeyword(std::string_view name);
// Every word above: none can be declared or passed by name.
bool IsExpressionWord(std::string_view name);

Value FloatValue(double x);
// Raises NoValue when the value is not a float, a vector or a colour.
void Numeric(const Value& value, std::string_view what);
double AsFloat(const Value& value, std::string_view what);
Value Promoted(Value value, int terms);
// A float as a colour is all five terms; a vector fills them in order.
Value AsColour(const Value& value);
void SetFromVector(Value& colour, const ColourVectorWord& word, const Value& argument);
// sRGB-encoded level to linear light: the standard transfer function, in
// single precision as POV-Ray has it.
double DecodeSrgb(double encoded);
// An srgb colour's red, green and blue, decoded to linear light, as the
// scene works with them: encoded by the power law of its assumed_gamma once
// one is set and it is not 1.
void ToWorkingGamma(Value& colour, const std::optional<float>& assumedGamma);
Value CallFunction(Function function, std::vector<Value>& arguments);
// The functions of one float, or of two (atan2, div, mod, pow): the result
// of x and y, false where the renderer refuses them (sqrt, ln and log
// outside their domains).
bool IsFloatFunction(Function function);
bool FloatFunction(Function function, double x, double y, double& result);
// The string functions and str, vstr and datetime (string_functions.cpp).
Value CallStringFunction(Function function, std::vector<Value>& arguments);
Value StringValue(std::string text);
// A string as written in the file, its escapes decoded.
Value StringLiteral(std::string_view written);
// A float as the renderer's C conversion to int makes it on the x86
// machines it is built for: truncated, and INT_MIN when out of range.
int32_t RendererInt(double x);

// Raises NoValue with the parts of its message, made in one place rather
// than at each of the many places a value is refused.
[[noreturn]] void Refuse(std::string_view why, std::string_view more = {},
                         std::string_view end = {});

// A word of the file as a message may quote it: short, and printable.
std::string Shown(std::string_view text);

}  // namespace tintdeck::povray
