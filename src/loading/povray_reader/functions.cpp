// The float, vector and string functions that colour code uses, in double
// precision as the renderer computes them.
#include <cmath>
#include <cstdio>

#include "loading/povray_reader/expression_words.hpp"
#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {
namespace {

constexpr double kPi = 3.1415926535897932384626;

double F(const std::vector<Value>& arguments, std::size_t i) {
  return AsFloat(arguments[i], "a function's value");
}

// A vector function's argument as three terms, a float on all three.
Value Vector3(const Value& value) {
  Numeric(value, "a vector function");
  if (value.terms == 1) return Promoted(value, 3);
  Value vector = Promoted(value, 3);
  vector.terms = 3;
  vector.kind = ValueKind::Vector;
  return vector;
}

// The renderer refuses only sqrt, ln and log outside their domains; the
// other functions give what the C library gives, not a number included,
// and acos and asin take their argument as if it were within -1 to 1.
double Clamped(double x) {
  return std::fmin(std::fmax(x, -1.0), 1.0);
}

// div's quotient is a 32-bit integer; one that is out of its range, or no
// number at all (a division by zero), is the most negative one, as the
// renderer's machines give it.
double DivOf(double x, double y) {
  const double quotient = y == 0 ? HUGE_VAL : x / y;
  if (!(quotient > -2147483649.0 && quotient < 2147483648.0)) return -2147483648.0;
  return std::trunc(quotient);
}

Value Sized(const std::vector<Value>& a, bool one) {
  if (a[0].kind != ValueKind::Array) throw NoValue{"no array where one belongs"};
  const std::vector<std::size_t>& sizes = a[0].array->sizes;
  if (!one) return FloatValue(static_cast<double>(sizes.size()));
  const double dimension = F(a, 1);
  if (!(dimension >= 1) || dimension > static_cast<double>(sizes.size())) {
    throw NoValue{"no such dimension of the array"};
  }
  return FloatValue(static_cast<double>(sizes[static_cast<std::size_t>(dimension) - 1]));
}

// The terms as 32-bit integers, as the renderer converts them.
Value Bitwise(Function function, const std::vector<Value>& a) {
  int32_t result = RendererInt(F(a, 0));
  for (std::size_t i = 1; i < a.size(); ++i) {
    const int32_t term = RendererInt(F(a, i));
    if (function == Function::BitwiseAnd) result &= term;
    if (function == Function::BitwiseOr) result |= term;
    if (function == Function::BitwiseXor) result ^= term;
  }
  return FloatValue(result);
}

// A rotation about x, then y, then z, by the angles in degrees: the matrix
// of the three, applied to the point.
Value Rotated(Value point, const Value& angles) {
  double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    const double radians = angles.c[axis] * (kPi / 180.0);
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const int p = (axis + 1) % 3;
    const int q = (axis + 2) % 3;
    // Each column of the matrix so far turns about the axis.
    for (int column = 0; column < 3; ++column) {
      const double a = m[column][p];
      const double b = m[column][q];
      m[column][p] = a * cosine - b * sine;
      m[column][q] = a * sine + b * cosine;
    }
  }
  const Value v = point;
  for (int i = 0; i < 3; ++i) {
    point.c[i] = v.c[0] * m[0][i] + v.c[1] * m[1][i] + v.c[2] * m[2][i];
  }
  return point;
}

// A rotation about the axis through the origin, by the angle in degrees.
Value AxisRotated(Value point, Value axis, double degrees) {
  const double length =
      std::sqrt(axis.c[0] * axis.c[0] + axis.c[1] * axis.c[1] + axis.c[2] * axis.c[2]);
  if (length == 0) throw NoValue{"vaxis_rotate about an axis of no length"};
  for (int i = 0; i < 3; ++i) axis.c[i] /= length;
  const double radians = degrees * (kPi / 180.0);
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  const double x = axis.c[0], y = axis.c[1], z = axis.c[2];
  const double m[3][3] = {{x * x + cosine * (1 - x * x), x * y * (1 - cosine) + z * sine,
                           x * z * (1 - cosine) - y * sine},
                          {x * y * (1 - cosine) - z * sine, y * y + cosine * (1 - y * y),
                           y * z * (1 - cosine) + x * sine},
                          {x * z * (1 - cosine) + y * sine, y * z * (1 - cosine) - x * sine,
                           z * z + cosine * (1 - z * z)}};
  const Value v = point;
  for (int i = 0; i < 3; ++i) {
    point.c[i] = v.c[0] * m[0][i] + v.c[1] * m[1][i] + v.c[2] * m[2][i];
  }
  return point;
}

}  // namespace

int32_t RendererInt(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(x);
}

bool IsFloatFunction(Function function) {
  return function <= Function::Tanh && function != Function::Max && function != Function::Min &&
         function != Function::Select;
}

bool FloatFunction(Function function, double x, double y, double& result) {
  switch (function) {
    case Function::Abs:
      result = std::fabs(x);
      return true;
    case Function::Acos:
      result = std::acos(Clamped(x));
      return true;
    case Function::Acosh:
      result = std::acosh(x);
      return true;
    case Function::Asin:
      result = std::asin(Clamped(x));
      return true;
    case Function::Asinh:
      result = std::asinh(x);
      return true;
    case Function::Atan:
      result = std::atan(x);
      return true;
    case Function::Atan2:
      result = std::atan2(x, y);
      return true;
    case Function::Atanh:
      result = std::atanh(x);
      return true;
    case Function::Ceil:
      result = std::ceil(x);
      return true;
    case Function::Cos:
      result = std::cos(x);
      return true;
    case Function::Cosh:
      result = std::cosh(x);
      return true;
    case Function::Degrees:
      result = x * 180.0 / kPi;
      return true;
    case Function::Div:
      result = DivOf(x, y);
      return true;
    case Function::Exp:
      result = std::exp(x);
      return true;
    case Function::Floor:
      result = std::floor(x);
      return true;
    case Function::Int:
      result = std::trunc(x);
      return true;
    case Function::Ln:
      result = x > 0 ? std::log(x) : NAN;
      return !std::isnan(result);
    case Function::Log:
      result = x > 0 ? std::log10(x) : NAN;
      return !std::isnan(result);
    case Function::Mod:
      // mod(x, 0) is not a number, as the renderer has it.
      result = std::fmod(x, y);
      return true;
    case Function::Pow:
      result = std::pow(x, y);
      return true;
    case Function::Radians:
      result = x * kPi / 180.0;
      return true;
    case Function::Sin:
      result = std::sin(x);
      return true;
    case Function::Sinh:
      result = std::sinh(x);
      return true;
    case Function::Sqrt:
      result = x >= 0 ? std::sqrt(x) : NAN;
      return !std::isnan(result);
    case Function::Tan:
      result = std::tan(x);
      return true;
    case Function::Tanh:
      result = std::tanh(x);
      return true;
    default:
      return false;
  }
}

Value CallFunction(Function function, std::vector<Value>& a) {
  if (IsFloatFunction(function)) {
    const double x = F(a, 0);
    const double y = a.size() > 1 ? F(a, 1) : 0;
    double result = 0;
    if (!FloatFunction(function, x, y, result)) throw NoValue{"a function outside its domain"};
    return FloatValue(result);
  }
  switch (function) {
    case Function::Max:
    case Function::Min: {
      double result = F(a, 0);
      for (std::size_t i = 1; i < a.size(); ++i) {
        result =
            function == Function::Max ? std::fmax(result, F(a, i)) : std::fmin(result, F(a, i));
      }
      return FloatValue(result);
    }
    case Function::Select: {
      // Negative, zero and positive pick the first, second and third; with
      // two choices zero and positive both pick the second.
      const double s = F(a, 0);
      Numeric(a[1], "select");
      if (s < 0) return a[1];
      if (a.size() == 3 || s == 0) return a[2];
      return a[3];
    }
    case Function::Vlength: {
      const Value v = Vector3(a[0]);
      return FloatValue(std::sqrt(v.c[0] * v.c[0] + v.c[1] * v.c[1] + v.c[2] * v.c[2]));
    }
    case Function::Vdot: {
      const Value p = Vector3(a[0]);
      const Value q = Vector3(a[1]);
      return FloatValue(p.c[0] * q.c[0] + p.c[1] * q.c[1] + p.c[2] * q.c[2]);
    }
    case Function::Vcross: {
      const Value p = Vector3(a[0]);
      const Value q = Vector3(a[1]);
      Value r = p;
      r.c[0] = p.c[1] * q.c[2] - p.c[2] * q.c[1];
      r.c[1] = p.c[2] * q.c[0] - p.c[0] * q.c[2];
      r.c[2] = p.c[0] * q.c[1] - p.c[1] * q.c[0];
      return r;
    }
    case Function::Vnormalize: {
      Value v = Vector3(a[0]);
      const double length = std::sqrt(v.c[0] * v.c[0] + v.c[1] * v.c[1] + v.c[2] * v.c[2]);
      if (length == 0) throw NoValue{"a vector of no length"};
      for (int i = 0; i < 3; ++i) v.c[i] /= length;
      return v;
    }
    case Function::DimensionSize:
      return Sized(a, true);
    case Function::Dimensions:
      return Sized(a, false);
    case Function::BitwiseAnd:
    case Function::BitwiseOr:
    case Function::BitwiseXor:
      return Bitwise(function, a);
    case Function::Vrotate:
      return Rotated(Vector3(a[0]), Vector3(a[1]));
    case Function::VaxisRotate:
      return AxisRotated(Vector3(a[0]), Vector3(a[1]), F(a, 2));
    default:
      break;
  }
  return CallStringFunction(function, a);
}

}  // namespace tintdeck::povray
