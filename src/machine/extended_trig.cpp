// Sine and cosine built from the four rounded operations only, so that the
// floating-point unit and SoftExtended give the same bits. The angle is
// reduced by a multiple of pi/2 held in five pieces (191 bits), carried on as
// a leading part and a correction, and the Taylor series of the reduced angle
// (|r| <= pi/4) is summed from its small end, the leading term added last.
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "machine/extended.hpp"

namespace tintdeck {
namespace {

struct Constant {
  bool negative;
  uint64_t significand;
  int32_t exponent;  // value = significand x 2^exponent
};

template <typename Real>
Real Make(Constant c) {
  Real magnitude;
  if constexpr (std::is_same_v<Real, SoftExtended>) {
    magnitude = SoftExtended::FromParts(false, c.significand, c.exponent);
  } else {
    magnitude = std::ldexp(static_cast<Real>(c.significand), c.exponent);
  }
  return c.negative ? -magnitude : magnitude;
}

// pi/2 = kHalfPi1 + ... + kHalfPi5 + (less than 2^-191). The first four pieces
// have at most 32 bits, so their products with a quadrant count below 2^31 are
// exact: the reduction loses nothing to them however close the angle comes to
// a multiple of pi/2, where the true remainder has far fewer leading bits than
// the angle.
constexpr Constant kHalfPi1{false, 0xC90FDAA200000000, -63};
constexpr Constant kHalfPi2{false, 0x85A308D000000000, -97};
constexpr Constant kHalfPi3{false, 0xC4C6628B00000000, -127};
constexpr Constant kHalfPi4{false, 0x80DC1CD100000000, -159};
constexpr Constant kHalfPi5{false, 0xA4093822299F31D0, -193};
constexpr Constant kTwoOverPi{false, 0xA2F9836E4E44152A, -64};
// Beyond this the quadrant count no longer fits the exact first piece.
constexpr Constant kLargestAngle{false, uint64_t{1} << 63, -63 + 30};

// (-1)^n / (2n + 1)! for n = 1..10 and (-1)^n / (2n)! for n = 2..11.
constexpr Constant kSineTerms[] = {
    {true, 0xAAAAAAAAAAAAAAAB, -66},  {false, 0x8888888888888889, -70},
    {true, 0xD00D00D00D00D00D, -76},  {false, 0xB8EF1D2AB6399C7D, -82},
    {true, 0xD7322B3FAA271C7F, -89},  {false, 0xB092309D43684BE5, -96},
    {true, 0xD73F9F399DC0F88F, -104}, {false, 0xCA963B81856A5359, -112},
    {true, 0x97A4DA340A0AB926, -120}, {false, 0xB8DC77B6E7AB8C5F, -129},
};
constexpr Constant kCosineTerms[] = {
    {false, 0xAAAAAAAAAAAAAAAB, -68},  {true, 0xB60B60B60B60B60B, -73},
    {false, 0xD00D00D00D00D00D, -79},  {true, 0x93F27DBBC4FAE397, -85},
    {false, 0x8F76C77FC6C4BDAA, -92},  {true, 0xC9CBA54603E4E906, -100},
    {false, 0xD73F9F399DC0F88F, -108}, {true, 0xB413C31DCBECBBDE, -116},
    {false, 0xF2A15D201011283D, -125}, {true, 0x8671CB6DBFC294A3, -133},
};

template <typename Real, std::size_t kCount>
Real Series(const Constant (&terms)[kCount], Real z) {
  Real sum = Make<Real>(terms[kCount - 1]);
  for (std::size_t i = kCount - 1; i-- > 0;) sum = sum * z + Make<Real>(terms[i]);
  return sum;
}

// An angle as quadrants of pi/2 and what is left, r = high + low.
template <typename Real>
struct Reduced {
  int64_t quadrant = 0;
  Real high = 0;
  Real low = 0;
};

// a + b as their rounded sum and its rounding error, exactly, whichever is larger.
template <typename Real>
Real TwoSum(Real a, Real b, Real& error) {
  const Real sum = a + b;
  const Real back = sum - a;
  error = (a - (sum - back)) + (b - back);
  return sum;
}

template <typename Real>
Reduced<Real> Reduce(Real a) {
  Reduced<Real> reduced;
  reduced.quadrant = TruncateToInt64(RoundToIntegral(a * Make<Real>(kTwoOverPi)));
  if (reduced.quadrant == 0) {
    reduced.high = a;
    return reduced;
  }
  const Real k = static_cast<Real>(reduced.quadrant);
  // a (at least pi/4) and k x kHalfPi1 are whole multiples of 2^-64, and so is
  // what is left after the second piece, each below 1: both steps are exact.
  const Real first = a - k * Make<Real>(kHalfPi1);
  const Real second = first - k * Make<Real>(kHalfPi2);
  // The third and fourth pieces may leave more bits than a significand holds,
  // or cancel what is left down to a few: each sum keeps its rounding error.
  Real thirdError = 0, fourthError = 0;
  const Real third = TwoSum(second, -(k * Make<Real>(kHalfPi3)), thirdError);
  const Real fourth = TwoSum(third, -(k * Make<Real>(kHalfPi4)), fourthError);
  reduced.high = fourth;
  reduced.low = (thirdError + fourthError) - k * Make<Real>(kHalfPi5);
  return reduced;
}

template <typename Real>
Real SineOfReduced(Real high, Real low) {
  const Real z = high * high;
  return high + (high * (z * Series(kSineTerms, z)) + low);
}

template <typename Real>
Real CosineOfReduced(Real high, Real low) {
  // high^2 exactly as zHigh + zLow: high split into two 32-bit halves.
  const Real split = static_cast<Real>((uint64_t{1} << 32) + 1) * high;
  const Real top = split - (split - high);
  const Real bottom = high - top;
  const Real zHigh = high * high;
  const Real zLow = ((top * top - zHigh) + 2 * top * bottom) + bottom * bottom;
  const Real half = zHigh / 2;
  const Real lead = 1 - half;
  const Real tail = zHigh * zHigh * Series(kCosineTerms, zHigh) - (zLow / 2 + high * low);
  return lead + (((1 - lead) - half) + tail);
}

template <typename Real>
bool OutOfReach(Real x) {
  return IsNan(x) || !(Abs(x) <= Make<Real>(kLargestAngle));
}

}  // namespace

template <typename Real>
Real Sine(Real x) {
  if (x == 0) return x;  // keeps the sign of zero
  if (OutOfReach(x)) return static_cast<Real>(std::nan(""));
  const Reduced<Real> r = Reduce(Abs(x));
  Real value = r.quadrant % 2 == 0 ? SineOfReduced(r.high, r.low) : CosineOfReduced(r.high, r.low);
  if (r.quadrant % 4 >= 2) value = -value;
  return x < 0 ? -value : value;
}

template <typename Real>
Real Cosine(Real x) {
  if (OutOfReach(x)) return static_cast<Real>(std::nan(""));
  const Reduced<Real> r = Reduce(Abs(x));
  const int64_t quadrant = r.quadrant % 4;
  const Real value =
      quadrant % 2 == 0 ? CosineOfReduced(r.high, r.low) : SineOfReduced(r.high, r.low);
  return quadrant == 1 || quadrant == 2 ? -value : value;
}

template SoftExtended Sine(SoftExtended);
template SoftExtended Cosine(SoftExtended);
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
template long double Sine(long double);
template long double Cosine(long double);
#endif

}  // namespace tintdeck
