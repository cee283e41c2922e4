// The angle's sine and cosine against values from elsewhere: sin and cos
// rounded correctly from exact rational arithmetic, and glibc's, which
// reduces exactly too (tests/angle_reference_test.py checks a million more
// against mpmath); and the rounding test that decides when a result is
// proven.
#include "launch_values/angle.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "launch_values/fixed_point.h"
#include "launch_values/launch_values.h"

namespace {


struct Exact {
  double x;  // radians
  double sin;
  double cos;
};

double radians(double alf) { return (alf * launch::PI) / 180; }

// sin and cos correctly rounded, from the remainder of x by the nearest
// multiple of pi/2 in rational arithmetic (Python's fractions, pi from
// Machin's formula to 2400 bits) and Taylor series to 2^-300. glibc 2.36
// gives the same doubles for all of these but one: the double closest to a
// multiple of pi/2, 6381956970095103 * 2^797, whose cos it has 8 units off.
const Exact exact[] = {
    {radians(1e16), -0x1.c07779b3a43f0p-1, 0x1.ee0d13d075373p-2},
    {radians(1e17), 0x1.cd9dc0a580abep-1, -0x1.baf7007111733p-2},
    {radians(1e18), 0x1.72b445e346dd2p-1, -0x1.61291c709ba56p-1},
    {radians(1e19), -0x1.e559da209cc0cp-1, 0x1.460ecbc7f1140p-2},
    {radians(1e20), -0x1.c0eb96b8934c0p-1, 0x1.ec668efc36c89p-2},
    {radians(1e21), 0x1.faa515e8db21bp-1, -0x1.276e6d05335c6p-3},
    {radians(-1e21), -0x1.faa515e8db21bp-1, -0x1.276e6d05335c6p-3},
    {radians(1e22), 0x1.b7d8659c014cep-3, 0x1.f40d70eab3195p-1},
    {radians(1e30), 0x1.4c48d9e5a5976p-1, 0x1.8586ce59a1224p-1},
    {radians(1e50), 0x1.78cb58d84785dp-2, -0x1.dc1408d25cbb1p-1},
    {radians(1e100), -0x1.96d76a372ea17p-1, 0x1.36d813981450dp-1},
    {radians(1e150), 0x1.4d90eff8e937fp-2, 0x1.e412e1db11fc3p-1},
    {radians(1e200), 0x1.6c1a7005a1ac3p-2, -0x1.de8a6b560e1f5p-1},
    {radians(1e250), -0x1.307fcf1616e7cp-3, 0x1.fa4f282b7fdeap-1},
    {radians(1e300), 0x1.fffd0a451b5a5p-1, -0x1.b86d8875f837fp-8},
    {radians(5e307), -0x1.fb89081d9c90dp-1, -0x1.0ddf4bcc3df0dp-3},
    {1024, -0x1.44ad2614e80abp-3, 0x1.f98669d7aedb8p-1},
    {DBL_MAX, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
    {-DBL_MAX, -0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
    {0x1p1023, 0x1.205248cbdb760p-1, -0x1.a719f26c232bfp-1},
    {0x1.6ac5b262ca1ffp+849, 0x1p0, -0x1.14ae72e6ba22fp-61},
    {-0x1.6ac5b262ca1ffp+849, -0x1p0, -0x1.14ae72e6ba22fp-61},
    // pi/2 and pi as doubles: the results are the remainders themselves.
    {0x1.921fb54442d18p+0, 0x1p0, 0x1.1a62633145c07p-54},
    {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1p0},
};

TEST(SinCos, TheCorrectlyRoundedValues) {
  for (const Exact& e : exact) {
    const launch::SinCos got = launch::sin_cos(e.x);
    EXPECT_EQ(got.sin, e.sin) << std::hexfloat << e.x << ": " << got.sin;
    EXPECT_EQ(got.cos, e.cos) << std::hexfloat << e.x << ": " << got.cos;
  }
}

TEST(SinCos, NotANumberForInfinitiesAndNotANumber) {
  for (const double x : {INFINITY, -INFINITY, NAN}) {
    const launch::SinCos got = launch::sin_cos(x);
    EXPECT_TRUE(std::isnan(got.sin) && std::isnan(got.cos)) << x;
  }
}

#ifdef __GLIBC__
// How many doubles lie between a and b (0: the same double).
std::uint64_t ulps_apart(double a, double b) {
  const auto ordered = [](double d) {
    std::int64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits < 0 ? INT64_MIN - bits : bits;
  };
  const std::int64_t x = ordered(a);
  const std::int64_t y = ordered(b);
  return x > y ? static_cast<std::uint64_t>(x - y) : static_cast<std::uint64_t>(y - x);
}

// glibc reduces every argument exactly: random doubles of every binary
// exponent from 0 to 1023 must agree with it to one unit. (Elsewhere the
// runtime is no reference.)
TEST(SinCos, AgreesWithGlibcAtEveryExponent) {
  std::mt19937_64 random(20260514);
  int compared = 0;
  int equal = 0;
  for (int exponent = 0; exponent < 1024; ++exponent) {
    for (int i = 0; i < 200; ++i) {
      const double mantissa = 1 + std::ldexp(static_cast<double>(random() >> 12), -52);
      const double x = (i % 2 == 0 ? 1 : -1) * std::ldexp(mantissa, exponent);
      const launch::SinCos got = launch::sin_cos(x);
      ASSERT_LE(ulps_apart(got.sin, std::sin(x)), 1u) << std::hexfloat << x;
      ASSERT_LE(ulps_apart(got.cos, std::cos(x)), 1u) << std::hexfloat << x;
      compared += 2;
      equal += (got.sin == std::sin(x)) + (got.cos == std::cos(x));
    }
  }
  std::printf("sin_cos: %d of %d values equal to glibc's, the rest 1 unit apart\n",
              equal, compared);
}
#endif

// Zeros keep their sign, and the tiniest angles give themselves and 1:
// x - sin x < x^3/6 and 1 - cos x < x^2/2 are far below half a unit there.
TEST(SinCos, ZerosAndTinyAngles) {
  for (const double x : {0.0, -0.0, 0x1p-1074, -0x1p-1074, 0x1p-1022, 1e-300, -0x1.fffffffffffffp-28}) {
    const launch::SinCos got = launch::sin_cos(x);
    EXPECT_EQ(std::signbit(got.sin), std::signbit(x)) << x;
    EXPECT_EQ(got.sin, x) << x;
    EXPECT_EQ(got.cos, 1.0) << x;
  }
}

// Where the first attempt starts changes how often a later one is needed,
// never the result.
TEST(SinCos, TheSameWhateverTheFirstPrecision) {
  for (const Exact& e : exact) {
    for (int words = 2; words <= launch::max_words; ++words) {
      const launch::SinCos got = launch::sin_cos(e.x, words);
      EXPECT_EQ(got.sin, e.sin) << std::hexfloat << e.x << " from " << words << " words";
      EXPECT_EQ(got.cos, e.cos) << std::hexfloat << e.x << " from " << words << " words";
    }
  }
}

// 1 + 2^-53 + offset units (2^-63: the fraction 1/2 + 2^-54 in 2 words,
// times 2): proven only when farther than the error from the midpoint
// between 1 and its next double, and, at 1 itself, from the midpoint
// 1 - 2^-54 below (2^9 units away), where the doubles lie twice as close.
TEST(RoundToDouble, ProvenOnlyFartherFromTheMidpointsThanTheError) {
  struct Case {
    int offset;
    std::uint64_t error;
    double value;
    bool proven;
  };
  const Case cases[] = {
      {-1024, 3, 1.0, true},       {-1024, 511, 1.0, true},          {-1024, 512, 1.0, false},
      {-4, 3, 1.0, true},          {-3, 3, 1.0, false},              {0, 3, 1.0, false},
      {3, 3, 1 + 0x1p-52, false},  {4, 3, 1 + 0x1p-52, true},        {1023, 3, 1 + 0x1p-52, true},
      {1023, 511, 1 + 0x1p-52, true},
  };
  for (const Case& c : cases) {
    launch::Bounded b;
    b.value.words[0] = 0x80000000u;
    b.value.words[1] = static_cast<std::uint32_t>(0x400 + c.offset);
    b.exponent = 1;
    b.error = c.error;
    const launch::Rounded got = launch::round_to_double(b, 2);
    EXPECT_EQ(got.value, c.value) << c.offset << " +- " << c.error;
    EXPECT_EQ(got.proven, c.proven) << c.offset << " +- " << c.error;
  }
}

}  // namespace
