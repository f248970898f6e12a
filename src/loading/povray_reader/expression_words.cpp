// The tables of words and the value operations expressions share.
#include "loading/povray_reader/expression_words.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {
namespace {

constexpr bool T = true;
constexpr bool F = false;
// rgb keeps every term a vector gives, as the renderer does; rgbt takes its
// fourth term as transmit and drops a fifth.
constexpr std::array<ColourVectorWord, 8> kColourVectors = {{
    {"rgb", {kRed, kGreen, kBlue, kFilter, kTransmit}, {T, T, T, F, F}, false},
    {"rgbf", {kRed, kGreen, kBlue, kFilter, kTransmit}, {T, T, T, T, F}, false},
    {"rgbt", {kRed, kGreen, kBlue, kTransmit, -1}, {T, T, T, F, T}, false},
    {"rgbft", {kRed, kGreen, kBlue, kFilter, kTransmit}, {T, T, T, T, T}, false},
    {"srgb", {kRed, kGreen, kBlue, kFilter, kTransmit}, {T, T, T, F, F}, true},
    {"srgbf", {kRed, kGreen, kBlue, kFilter, kTransmit}, {T, T, T, T, F}, true},
    {"srgbt", {kRed, kGreen, kBlue, kTransmit, -1}, {T, T, T, F, T}, true},
    {"srgbft", {kRed, kGreen, kBlue, kFilter, kTransmit}, {T, T, T, T, T}, true},
}};

// Single components; alpha is the old name of filter.
constexpr std::array<ComponentWord, 6> kComponents = {{{"red", kRed},
                                                       {"green", kGreen},
                                                       {"blue", kBlue},
                                                       {"filter", kFilter},
                                                       {"transmit", kTransmit},
                                                       {"alpha", kFilter}}};

// The clock of an animation stands still at its start: nothing is rendered.
constexpr std::array<FloatWord, 17> kFloats = {{{"pi", 3.1415926535897932384626},
                                                {"now", 0},
                                                {"true", 1},
                                                {"yes", 1},
                                                {"on", 1},
                                                {"false", 0},
                                                {"no", 0},
                                                {"off", 0},
                                                {"version", 3.7},
                                                {"clock", 0},
                                                {"clock_delta", 1},
                                                {"clock_on", 0},
                                                {"initial_clock", 0},
                                                {"final_clock", 0},
                                                {"frame_number", 0},
                                                {"initial_frame", 0},
                                                {"final_frame", 0}}};

constexpr std::array<AxisWord, 6> kAxes = {
    {{"x", 3, 0}, {"y", 3, 1}, {"z", 3, 2}, {"t", 4, 3}, {"u", 2, 0}, {"v", 2, 1}}};

constexpr std::array<MemberWord, 12> kMembers = {{{"x", 0},
                                                  {"y", 1},
                                                  {"z", 2},
                                                  {"t", 3},
                                                  {"u", 0},
                                                  {"v", 1},
                                                  {"red", 0},
                                                  {"green", 1},
                                                  {"blue", 2},
                                                  {"filter", 3},
                                                  {"transmit", 4},
                                                  {"gray", -1}}};

constexpr int kMany = 1000;
constexpr std::array<FunctionWord, 62> kFunctions = {{
    {"abs", Function::Abs, 1, 1},
    {"acos", Function::Acos, 1, 1},
    {"acosh", Function::Acosh, 1, 1},
    {"asin", Function::Asin, 1, 1},
    {"asinh", Function::Asinh, 1, 1},
    {"atan", Function::Atan, 1, 1},
    {"atan2", Function::Atan2, 2, 2},
    {"atanh", Function::Atanh, 1, 1},
    {"ceil", Function::Ceil, 1, 1},
    {"cos", Function::Cos, 1, 1},
    {"cosh", Function::Cosh, 1, 1},
    {"degrees", Function::Degrees, 1, 1},
    {"div", Function::Div, 2, 2},
    {"exp", Function::Exp, 1, 1},
    {"floor", Function::Floor, 1, 1},
    {"int", Function::Int, 1, 1},
    {"ln", Function::Ln, 1, 1},
    {"log", Function::Log, 1, 1},
    {"max", Function::Max, 1, kMany},
    {"min", Function::Min, 1, kMany},
    {"mod", Function::Mod, 2, 2},
    {"pow", Function::Pow, 2, 2},
    {"radians", Function::Radians, 1, 1},
    {"select", Function::Select, 3, 4},
    {"sin", Function::Sin, 1, 1},
    {"sinh", Function::Sinh, 1, 1},
    {"sqrt", Function::Sqrt, 1, 1},
    {"tan", Function::Tan, 1, 1},
    {"tanh", Function::Tanh, 1, 1},
    {"vlength", Function::Vlength, 1, 1},
    {"vdot", Function::Vdot, 2, 2},
    {"vcross", Function::Vcross, 2, 2},
    {"vnormalize", Function::Vnormalize, 1, 1},
    {"concat", Function::Concat, 1, kMany},
    {"str", Function::Str, 3, 3},
    {"chr", Function::Chr, 1, 1},
    {"strlen", Function::Strlen, 1, 1},
    {"dimension_size", Function::DimensionSize, 2, 2},
    {"dimensions", Function::Dimensions, 1, 1},
    {"strcmp", Function::Strcmp, 2, 2},
    {"substr", Function::Substr, 3, 3},
    {"asc", Function::Asc, 1, 1},
    {"val", Function::Val, 1, 1},
    {"strupr", Function::Strupr, 1, 1},
    {"strlwr", Function::Strlwr, 1, 1},
    {"vstr", Function::Vstr, 5, 5},
    {"datetime", Function::Datetime, 1, 2},
    {"bitwise_and", Function::BitwiseAnd, 1, kMany},
    {"bitwise_or", Function::BitwiseOr, 1, kMany},
    {"bitwise_xor", Function::BitwiseXor, 1, kMany},
    {"vrotate", Function::Vrotate, 2, 2},
    {"vaxis_rotate", Function::VaxisRotate, 3, 3},
    {"seed", Function::Seed, 1, 1},
    {"rand", Function::Rand, 1, 1},
    {"defined", Function::Defined, 1, 1},
    {"file_exists", Function::FileExists, 1, 1},
    {"inside", Function::NeedsObject, 2, 2},
    {"trace", Function::NeedsObject, 3, 4},
    {"min_extent", Function::NeedsObject, 1, 1},
    {"max_extent", Function::NeedsObject, 1, 1},
    {"vturbulence", Function::NeedsNoise, 4, 4},
}};

template <class Table>
auto Find(const Table& table, std::string_view name) -> const typename Table::value_type* {
  for (const auto& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

}  // namespace

const ColourVectorWord* FindColourVectorWord(std::string_view name) {
  return Find(kColourVectors, name);
}
const ComponentWord* FindComponentWord(std::string_view name) {
  return Find(kComponents, name);
}
const FloatWord* FindFloatWord(std::string_view name) {
  return Find(kFloats, name);
}
const AxisWord* FindAxisWord(std::string_view name) {
  return Find(kAxes, name);
}
const MemberWord* FindMemberWord(std::string_view name) {
  return Find(kMembers, name);
}
const FunctionWord* FindFunctionWord(std::string_view name) {
  return Find(kFunctions, name);
}

bool IsColourKeyword(std::string_view name) {
  return name == "color" || name == "colour" || FindColourVectorWord(name) != nullptr ||
         FindComponentWord(name) != nullptr;
}

bool IsExpressionWord(std::string_view name) {
  return IsColourKeyword(name) || FindFloatWord(name) != nullptr || FindAxisWord(name) != nullptr ||
         FindFunctionWord(name) != nullptr || name == "array" || name == "function" ||
         name == "input_file_name";
}

Value FloatValue(double x) {
  Value value;
  value.c[0] = x;
  return value;
}

void Numeric(const Value& value, std::string_view what) {
  if (value.IsNumeric()) return;
  throw NoValue{std::string(value.kind == ValueKind::String ? "a string" : "not a number") +
                " in " + std::string(what)};
}

double AsFloat(const Value& value, std::string_view what) {
  if (value.kind != ValueKind::Float) throw NoValue{std::string(what) + " is not a float"};
  return value.c[0];
}

Value Promoted(Value value, int terms) {
  if (value.terms >= terms) return value;
  if (value.terms == 1) std::fill(value.c.begin() + 1, value.c.end(), value.c[0]);
  for (int i = value.terms == 1 ? terms : value.terms; i < 5; ++i) value.c[i] = 0;
  value.terms = terms;
  if (value.kind == ValueKind::Float) value.kind = ValueKind::Vector;
  if (terms == 5) value.kind = ValueKind::Colour;
  return value;
}

Value AsColour(const Value& value) {
  Numeric(value, "a colour");
  Value colour = Promoted(value, 5);
  colour.kind = ValueKind::Colour;
  return colour;
}

void SetFromVector(Value& colour, const ColourVectorWord& word, const Value& argument) {
  Numeric(argument, "a colour");
  for (int i = 0; i < 5; ++i) {
    int target = i;
    double term = argument.c[0];
    if (argument.terms == 1) {
      if (!word.fromFloat[i]) continue;
    } else {
      target = word.targets[i];
      if (target < 0) continue;
      term = i < argument.terms ? argument.c[i] : 0;
    }
    colour.c[target] = word.srgb && target <= kBlue ? DecodeSrgb(term) : term;
  }
}

double DecodeSrgb(double encoded) {
  // POV-Ray works the curve out in single precision, from the level as a
  // float; the straight segment near black meets the power curve at 0.04045.
  const float level = static_cast<float>(encoded);
  if (level <= 0.04045f) return level / 12.92f;
  return std::pow((level + 0.055f) / 1.055f, 2.4f);
}

void ToWorkingGamma(Value& colour, const std::optional<float>& assumedGamma) {
  if (!assumedGamma || *assumedGamma == 1.0f) return;
  const float exponent = 1.0f / *assumedGamma;
  for (int i = kRed; i <= kBlue; ++i) {
    const float linear = static_cast<float>(colour.c[i]);
    colour.c[i] =
        linear > 0 ? static_cast<float>(std::pow(static_cast<double>(linear), exponent)) : linear;
  }
}

void Refuse(std::string_view why, std::string_view more, std::string_view end) {
  std::string text(why);
  text += more;
  text += end;
  throw NoValue{std::move(text)};
}

std::string Shown(std::string_view text) {
  constexpr std::size_t kLongest = 20;
  std::string shown = "'";
  for (char c : text.substr(0, kLongest)) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 0x20 && code < 0x7F) {
      shown += c;
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      shown += std::string("\\x") + kHex[code >> 4] + kHex[code & 15];
    }
  }
  return shown + (text.size() > kLongest ? "...'" : "'");
}

}  // namespace tintdeck::povray
