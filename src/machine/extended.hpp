// Extended: the one type for arithmetic the program carries with the x87's
// 64-bit significand. Where long double is that format (x86 and x86-64) it is
// long double and the floating-point unit does the work; everywhere else, or
// when TINTDECK_SOFT_EXTENDED is defined, it is SoftExtended, which gives the
// same bits in integer arithmetic. Code uses the operators and the functions
// below, never a long double operation of the library, so both agree.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "machine/soft_extended.hpp"

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(TINTDECK_SOFT_EXTENDED)
#define TINTDECK_NATIVE_EXTENDED 1
#else
#define TINTDECK_NATIVE_EXTENDED 0
#endif

namespace tintdeck {

#if TINTDECK_NATIVE_EXTENDED
using Extended = long double;
#else
using Extended = SoftExtended;
#endif

constexpr double ToDouble(SoftExtended x) {
  return x.ToDouble();
}
constexpr float ToFloat(SoftExtended x) {
  return x.ToFloat();
}
constexpr bool IsNan(SoftExtended x) {
  return x.IsNan();
}
constexpr SoftExtended Abs(SoftExtended x) {
  return x.Negative() ? -x : x;
}
constexpr SoftExtended RoundToIntegral(SoftExtended x) {
  return x.RoundToIntegral();
}
constexpr int64_t TruncateToInt64(SoftExtended x) {
  return x.TruncateToInt64();
}

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// The program never leaves the unit's default rounding, to nearest with ties
// to even, which is the rounding SoftExtended has.
inline double ToDouble(long double x) {
  return static_cast<double>(x);
}
inline float ToFloat(long double x) {
  return static_cast<float>(x);
}
inline bool IsNan(long double x) {
  return std::isnan(x);
}
inline long double Abs(long double x) {
  return std::fabs(x);
}
inline long double RoundToIntegral(long double x) {
  return std::rint(x);
}
inline int64_t TruncateToInt64(long double x) {
  return static_cast<int64_t>(x);
}
#endif

// significand x 2^exponent, rounded; exact when it lies in the range.
inline Extended ExtendedFromParts(uint64_t significand, int32_t exponent) {
#if TINTDECK_NATIVE_EXTENDED
  return std::ldexp(static_cast<long double>(significand), exponent);
#else
  return SoftExtended::FromParts(false, significand, exponent);
#endif
}

// Sine and cosine within the last place of the 64-bit significand for every
// angle up to 2^30 in size, next to the multiples of pi/2 too (the remainder
// of the reduction is carried to about 2^-160); no value (NaN) beyond. The
// same bits for long double and SoftExtended.
template <typename Real>
Real Sine(Real x);
template <typename Real>
Real Cosine(Real x);

inline Extended Sin(Extended x) {
  return Sine(x);
}
inline Extended Cos(Extended x) {
  return Cosine(x);
}

}  // namespace tintdeck
