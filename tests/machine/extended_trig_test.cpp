// Sine and cosine within the last place of the 64-bit significand, for the
// angles the arcs use, angles next to multiples of pi/2 up to 2^29 quadrants,
// and a few more.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <type_traits>

#include "machine/extended.hpp"

namespace tintdeck {
namespace {

// The true value to 128 bits: (high + low / 2^64) x 2^exponent.
struct Reference {
  bool negative;
  uint64_t high;
  uint64_t low;
  int32_t exponent;
};

struct Case {
  float angle;
  Reference sine;
  Reference cosine;
};

const Case kCases[] = {
    {3.14f,
     {false, 0xD0BD0B42F338764E, 0xFA7ED1FF54897F38, -73},
     {true, 0xFFFFEAB98760E0D5, 0x240327EB27067A5E, -64}},
    {0.0f,
     {false, 0x0000000000000000, 0x0000000000000000, 0},
     {false, 0x8000000000000000, 0x0000000000000000, -63}},
    {6.2831855f,
     {false, 0xBBBD2E7B967565FB, 0x7632BF4BBF7BB8F8, -86},
     {false, 0xFFFFFFFFFFFBB290, 0x924E3A142DFB9E03, -64}},
    {1.5707964f,
     {false, 0xFFFFFFFFFFFFBB29, 0x0924E3A1149876C1, -64},
     {true, 0xBBBD2E7B96766266, 0xF1D18F3EAD0130A1, -88}},
    {0.7853982f,
     {false, 0xB504F3765A0FEEBF, 0x340C39642A44380C, -64},
     {false, 0xB504F2F199ACC1F2, 0xD6497399F1F925A1, -64}},
    {2.3561945f,
     {false, 0xB504F321DE3CD463, 0xCF7A5F8C3B93F134, -64},
     {true, 0xB504F346157FF2D5, 0x2C028566582E3124, -64}},
    {3.1415927f,
     {true, 0xBBBD2E7B96762FEB, 0x0C4B65A7A068EF3C, -87},
     {true, 0xFFFFFFFFFFFEECA4, 0x24938E847767AA50, -64}},
    {3.9269908f,
     {true, 0xB504F260CBFC3D67, 0x0E40DA18115F1CD8, -64},
     {true, 0xB504F40727BF9544, 0x6F5F69BFD549F464, -64}},
    {4.712389f,
     {true, 0xFFFFFFFFFFFFFAE0, 0x6931877050FDA73D, -64},
     {false, 0xCCDE2DCB0D8D6565, 0x0C6CB8FB4574CED4, -90}},
    {5.497787f,
     {true, 0xB504F4EC714133B8, 0x2B3F540C59744CB0, -64},
     {false, 0xB504F17B8277658C, 0x0F1FAF674DF06507, -64}},
    {1.0f,
     {false, 0xD76AA47848677020, 0xC6E9E909C50F3C32, -64},
     {false, 0x8A51407DA8345C91, 0xC2466D976871BD29, -64}},
    {0.1f,
     {false, 0xCC75768F50115460, 0xD078697E51904A9C, -67},
     {false, 0xFEB897CC9D2CD881, 0xCAB4BF40D618F2D3, -64}},
    {1e-5f,
     {false, 0xA7C5ABFFF3FD8AFA, 0xAB28797E0B3D0B26, -80},
     {false, 0xFFFFFFFFC906407A, 0xEC2FB8130B8838F9, -64}},
    {0.01f,
     {false, 0xA3D6570B3F65B524, 0xE4FA2A55B2E064B1, -70},
     {false, 0xFFFCB9256F3273A0, 0x6C15E046D05D94B3, -64}},
    {2.0f,
     {false, 0xE8C7B7568DA22EFD, 0x5C240C4004E4DDCA, -64},
     {true, 0xD51132BA9B902521, 0x997C565DB9586BB4, -65}},
    {2.5f,
     {false, 0x9935786E7E558405, 0x7B197D3D34EAE4B0, -64},
     {true, 0xCD17BF7C2C5BE958, 0x7CFAA17E9729477F, -64}},
    {5.0f,
     {true, 0xF57C0FAF04C99913, 0x5789F2AB1DE2FD1C, -64},
     {false, 0x913C2B835A56CA9F, 0x33EEB46BDCBF479C, -65}},
};

// Angles next to multiples of pi/2, where the true remainder of the reduction
// has far fewer leading bits than the angle: the extended value nearest
// k pi/2, and its neighbours a step below and above.
struct NearCase {
  struct {
    uint64_t significand;
    int32_t exponent;
  } angle;
  Reference sine;
  Reference cosine;
};

// clang-format off
const NearCase kNearMultiples[] = {
    {{0xC90FDAA22168C234, -63}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, -64}, {false, 0xC4C6628B80DC1CD1, 0x29024E088A67CC73, -127}},  // 1 pi/2, a step below
    {{0xC90FDAA22168C235, -63}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, -64}, {true, 0xECE675D1FC8F8CBB, 0x5BF6C7DDD660CE2F, -129}},  // 1 pi/2
    {{0xC90FDAA22168C236, -63}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFC, -64}, {true, 0x9D9CCEBA3F91F197, 0x6B7ED8FBBACC19C5, -126}},  // 1 pi/2, a step above
    {{0xC90FDAA22168C234, -62}, {false, 0xC4C6628B80DC1CD1, 0x29024E088A67CC72, -126}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFB, -64}},  // 2 pi/2, a step below
    {{0xC90FDAA22168C235, -62}, {true, 0xECE675D1FC8F8CBB, 0x5BF6C7DDD660CE2F, -128}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, -64}},  // 2 pi/2
    {{0xC90FDAA22168C236, -62}, {true, 0x9D9CCEBA3F91F197, 0x6B7ED8FBBACC19C3, -125}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFF3, -64}},  // 2 pi/2, a step above
    {{0x96CBE3F9990E91A7, -61}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFF5, -64}, {true, 0x9394C9E8A0A5159C, 0xDEC1BA8667CDD954, -125}},  // 3 pi/2, a step below
    {{0x96CBE3F9990E91A8, -61}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFA, -64}, {false, 0xD8D66C2EBEB5D4C6, 0x427C8AF330644D50, -126}},  // 3 pi/2
    {{0x96CBE3F9990E91A9, -61}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFBF, -64}, {false, 0xB6359B0BAFAD7531, 0x909F22BCCC191345, -124}},  // 3 pi/2, a step above
    {{0xC90FDAA22168C234, -61}, {true, 0xC4C6628B80DC1CD1, 0x29024E088A67CC6F, -125}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFED, -64}},  // 4 pi/2, a step below
    {{0xC90FDAA22168C235, -61}, {false, 0xECE675D1FC8F8CBB, 0x5BF6C7DDD660CE2F, -127}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFE, -64}},  // 4 pi/2
    {{0xC90FDAA22168C236, -61}, {false, 0x9D9CCEBA3F91F197, 0x6B7ED8FBBACC19BC, -124}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFCF, -64}},  // 4 pi/2, a step above
    {{0xFB53D14AA9C2F2C1, -61}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFE2, -64}, {false, 0xF5F7FB2E61132405, 0x7342E18AAD01BF87, -125}},  // 5 pi/2, a step below
    {{0xFB53D14AA9C2F2C2, -61}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, -64}, {true, 0xA0804D19EECDBFA8, 0xCBD1E7552FE406EF, -129}},  // 5 pi/2
    {{0xFB53D14AA9C2F2C3, -61}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFDD, -64}, {true, 0x85040268CF766DFD, 0x465E8F3AA97F2031, -124}},  // 5 pi/2, a step above
    {{0x96CBE3F9990E91A7, -60}, {false, 0x9394C9E8A0A5159C, 0xDEC1BA8667CDD94E, -124}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFD5, -64}},  // 6 pi/2, a step below
    {{0x96CBE3F9990E91A8, -60}, {true, 0xD8D66C2EBEB5D4C6, 0x427C8AF330644D4B, -125}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFE9, -64}},  // 6 pi/2
    {{0x96CBE3F9990E91A9, -60}, {true, 0xB6359B0BAFAD7531, 0x909F22BCCC191316, -123}, {true, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFEFC, -64}},  // 6 pi/2, a step above
    {{0xC90FDAA22168C234, -60}, {true, 0xC4C6628B80DC1CD1, 0x29024E088A67CC60, -124}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFB4, -64}},  // 8 pi/2, a step below
    {{0xC90FDAA22168C235, -60}, {false, 0xECE675D1FC8F8CBB, 0x5BF6C7DDD660CE2D, -126}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFF9, -64}},  // 8 pi/2
    {{0xC90FDAA22168C236, -60}, {false, 0x9D9CCEBA3F91F197, 0x6B7ED8FBBACC199E, -123}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF3D, -64}},  // 8 pi/2, a step above
    {{0x9EA68283EE5CA93D, -56}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFCBEF, -64}, {false, 0xA34489C213ADAEBD, 0x0A5BD192BD35DC42, -120}},  // 101 pi/2, a step below
    {{0x9EA68283EE5CA93E, -56}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFEF34, -64}, {true, 0xB976EC7BD8A4A285, 0xEB485CDA85942D4A, -121}},  // 101 pi/2
    {{0x9EA68283EE5CA93F, -56}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFF1278, -64}, {true, 0xAE5DBB1EF62928A1, 0x7AD21736A164D668, -119}},  // 101 pi/2, a step above
    {{0xC4597B8254A04DA7, -53}, {true, 0x8829BC3C3BD6F424, 0x420C40345727C2C5, -117}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFF6F274, -64}},  // 1000 pi/2, a step below
    {{0xC4597B8254A04DA8, -53}, {false, 0xEFAC8787885217B7, 0x7BE77F9751AB1477, -118}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFF8FCE3, -64}},  // 1000 pi/2
    {{0xC4597B8254A04DA9, -53}, {false, 0xBBEB21E1E21485ED, 0xDEF9DFE5D45A70D5, -116}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFBB0752, -64}},  // 1000 pi/2, a step above
    {{0xBD617355E308DC9F, -46}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFF1CF67D933, -64}, {false, 0xAA78DEFA6B828989, 0x4814701D52DDEB1F, -109}},  // 123457 pi/2, a step below
    {{0xBD617355E308DCA0, -46}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF1E83B880, -64}, {false, 0xA9E37BE9AE0A2625, 0x2051C081B2E1701F, -111}},  // 123457 pi/2
    {{0xBD617355E308DCA1, -46}, {false, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFC6D9F97CE, -64}, {true, 0xAB0E420B28FAECED, 0x6FD71FBE41F6456D, -110}},  // 123457 pi/2, a step above
    {{0xC90FDA9BD8E9ED23, -34}, {true, 0xFFFFFFFFFFFFFFFF, 0xFBCCAA561C206714, -64}, {true, 0xB98050E55AA90875, 0x211DAB87CA1156F9, -98}},  // 536870911 pi/2, a step below
    {{0xC90FDA9BD8E9ED24, -34}, {true, 0xFFFFFFFFFFFFFFFF, 0xFF64AF6471CAF79C, -64}, {false, 0x8CFF5E354AADEF15, 0xBBA0AD55A4735B68, -99}},  // 536870911 pi/2
    {{0xC90FDA9BD8E9ED25, -34}, {true, 0xFFFFFFFFFFFFFFFF, 0xF2FCB472C7758823, -64}, {false, 0xA33FD78D52AB7BC5, 0x6C2B2EF5E217A174, -97}},  // 536870911 pi/2, a step above
};
// clang-format on

template <typename Real>
Real FromParts(uint64_t significand, int32_t exponent) {
  if constexpr (std::is_same_v<Real, SoftExtended>) {
    return SoftExtended::FromParts(false, significand, exponent);
  } else {
    return std::ldexp(static_cast<Real>(significand), exponent);
  }
}

template <typename Real>
SoftExtended AsSoft(Real x) {
  if constexpr (std::is_same_v<Real, SoftExtended>) {
    return x;
  } else {
    const double high = static_cast<double>(x);
    return SoftExtended(high) + SoftExtended(static_cast<double>(x - high));  // both exact
  }
}

// Less than one step of the last place from the true value: the true value
// cut to 64 bits, or the next step away from zero when something was cut.
template <typename Real>
::testing::AssertionResult WithinLastPlace(Real value, Reference reference) {
  const SoftExtended got = AsSoft(value);
  if (reference.high == 0) {
    if (got.IsZero()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not zero";
  }
  const SoftExtended cut =
      SoftExtended::FromParts(reference.negative, reference.high, reference.exponent);
  const SoftExtended step = SoftExtended::FromParts(reference.negative, 1, reference.exponent);
  const SoftExtended off = got - cut;
  if (off.IsZero() || (reference.low != 0 && off == step)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "off by " << ToDouble(off / step) << " steps";
}

template <typename Real>
void CheckAll() {
  for (const Case& c : kCases) {
    const Real angle = static_cast<Real>(c.angle);
    EXPECT_TRUE(WithinLastPlace(Sine(angle), c.sine)) << "sin " << c.angle;
    EXPECT_TRUE(WithinLastPlace(Cosine(angle), c.cosine)) << "cos " << c.angle;
    Reference negated = c.sine;
    negated.negative = !negated.negative;
    EXPECT_TRUE(WithinLastPlace(Sine(-angle), negated)) << "sin -" << c.angle;
  }
  for (const NearCase& c : kNearMultiples) {
    const Real angle = FromParts<Real>(c.angle.significand, c.angle.exponent);
    const std::string named =
        ::testing::PrintToString(c.angle.significand) + " x 2^" + std::to_string(c.angle.exponent);
    EXPECT_TRUE(WithinLastPlace(Sine(angle), c.sine)) << "sin " << named;
    EXPECT_TRUE(WithinLastPlace(Cosine(angle), c.cosine)) << "cos " << named;
  }
}

TEST(ExtendedTrig, SineAndCosineWithinTheLastPlace) {
  CheckAll<Extended>();
}

TEST(ExtendedTrig, SoftwareSineAndCosineWithinTheLastPlace) {
  CheckAll<SoftExtended>();
}

#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
// The C library's own sinl and cosl, for long double of the same format: next
// to many more multiples of pi/2, up to the largest angle, the two agree to
// within a step of the last place.
TEST(ExtendedTrig, AgreesWithTheCLibraryNextToMultiplesOfHalfPi) {
  const long double halfPi = 1.57079632679489661923132169163975144L;
  int checked = 0;
  for (double k = 1; k < 6.8e8; k = k < 2000 ? k + 1 : k * 1.05) {
    long double angle = static_cast<long double>(k) * halfPi;
    for (int i = 0; i < 4; ++i) angle = std::nextafter(angle, 0.0L);
    for (int step = -4; step <= 4; ++step, angle = std::nextafter(angle, 1e30L)) {
      for (const bool cosine : {false, true}) {
        const long double got = cosine ? Cosine(angle) : Sine(angle);
        const long double expected = cosine ? cosl(angle) : sinl(angle);
        int exponent = 0;
        std::frexp(expected, &exponent);
        const long double lastPlace = std::ldexp(1.0L, exponent - 64);
        EXPECT_LE(std::fabs(got - expected), lastPlace)
            << (cosine ? "cos " : "sin ") << static_cast<double>(k) << " pi/2, step " << step;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 40000);
}
#endif

TEST(ExtendedTrig, NoValueForWhatCannotBeReduced) {
  EXPECT_TRUE(IsNan(Sin(Extended(INFINITY))));
  EXPECT_TRUE(IsNan(Cos(Extended(NAN))));
  EXPECT_TRUE(IsNan(Sin(Extended(1e300))));
}

}  // namespace
}  // namespace tintdeck
