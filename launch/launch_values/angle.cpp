#include "launch_values/angle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "launch_values/angle_tables.h"
#include "launch_values/sine_series.h"

namespace launch {
namespace {

// Below this, sin x rounds to x and cos x to 1: |x - sin x| < |x|^3/6,
// less than half the spacing of the doubles just below |x| (2^-54 |x| at
// least) while x^2 < 3 * 2^-53; and 1 - cos x < x^2/2 < 2^-55, less than
// half the spacing below 1 (2^-54). (Neither is ever exactly halfway: the
// sine and cosine of a double other than 0 are irrational.)
constexpr double tiny_angle = 0x1p-27;
constexpr double quarter_pi_below = 0x1.921fb54442d18p-1;  // the double below pi/4

// 2/pi's words times x's window: m * 2/pi with the multiples of 4 left
// out, a big integer in 32-bit words, least significant first.
constexpr int most_window_words = max_words + spare_words + 3;
using Product = std::array<std::uint32_t, most_window_words + 2>;

Product times_two_over_pi(std::uint64_t m, int first, int window) {
  const std::uint32_t m_words[2] = {static_cast<std::uint32_t>(m),
                                    static_cast<std::uint32_t>(m >> 32)};
  Product p{};
  for (int j = 0; j < 2; ++j) {
    std::uint64_t carry = 0;
    for (int i = 0; i < window; ++i) {
      const std::uint64_t word = two_over_pi[first + window - 1 - i];
      const std::uint64_t sum = word * m_words[j] + p[i + j] + carry;
      p[i + j] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    p[window + j] = static_cast<std::uint32_t>(carry);
  }
  return p;
}

// The 32 bits of p from bit number from up; bits outside p are 0.
std::uint32_t bits_from(const Product& p, int from) {
  const int size = static_cast<int>(p.size());
  const auto word = [&](int i) -> std::uint64_t { return i >= 0 && i < size ? p[i] : 0; };
  const int low = from >= 0 ? from / 32 : -((31 - from) / 32);  // rounded down
  const int shift = from - 32 * low;
  return static_cast<std::uint32_t>((word(low) | word(low + 1) << 32) >> shift);
}

struct Reduced {
  Bounded r;          // |x| - quadrant * pi/2, in [0, pi/4] after the sign
  bool negative;      // the remainder is -r
  unsigned quadrant;  // modulo 4
};

// x (finite, above pi/4) reduced by the nearest multiple of pi/2, Payne and
// Hanek's way: x = m * 2^e exactly, and x * 2/pi from the bits of 2/pi
// that matter. Those before word `first` make multiples of 4, which do not
// change the quadrant; the window of the next n + spare_words + 3 words
// leaves out a rest of 2/pi below 2^-(32 (first + window)), which adds less
// than 2^(53 + e) times that, under 2^(86 - 32 window), to the fraction f
// of x * 2/pi: under 2^-10 units of r's n words after the at most
// 32 spare_words leading zeros (no double is within 2^-62 of a multiple of
// pi/2, so there are at most 62 of them).
Reduced reduce(double x, int n) {
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int e = exponent - 53;
  const int first = e > 2 ? (e - 2) / 32 : 0;
  const int window = n + spare_words + 3;
  const Product p = times_two_over_pi(m, first, window);
  const int point = 32 * (first + window) - e;  // bits after the binary point

  const int kept = n + spare_words;
  Fraction f;
  for (int i = 0; i < kept; ++i) f.words[i] = bits_from(p, point - 32 * (i + 1));
  unsigned quadrant = bits_from(p, point) & 3;
  // A fraction of one half or more is short of the next multiple by 1 - f.
  const bool negative = (f.words[0] >> 31) != 0;
  if (negative) {
    ++quadrant;
    f = complement(f, kept);
  }
  // f in [0, 1/2], its leading zeros shifted out (v in [1/2, 1)): v is off
  // by under 3 units (1 from the words not kept, 1 from those of v's last,
  // and the rest of 2/pi). Then r = v (pi/4) 2^(1 - zeros): pi/4 from n
  // words is 1 unit short, the product truncated 1 more, and the two
  // errors' product 1: 6 units, 12 after the one shift that normalizes a
  // product of v at least 1/2 and pi/4.
  const int zeros = std::min(leading_zeros(f, kept), 32 * spare_words);
  const Fraction v = shift_left(f, zeros, kept);
  Fraction pi4;
  for (int i = 0; i < n; ++i) pi4.words[i] = quarter_pi[i];
  const Bounded r = normalized({multiply(v, pi4, n), 1 - zeros, 3 + 3}, n);
  return {r, negative, quadrant & 3};
}

// |x| at most pi/4: its mantissa, exactly.
Bounded as_fraction(double x) {
  int exponent = 0;
  const auto m = static_cast<std::uint64_t>(std::ldexp(std::frexp(x, &exponent), 53));
  Bounded r;
  r.value.words[0] = static_cast<std::uint32_t>(m >> 21);
  r.value.words[1] = static_cast<std::uint32_t>(m << 11);
  r.exponent = exponent;
  return r;
}

// sin and cos of x = +-r + quadrant * pi/2, from those of r.
SinCos placed(double sin_r, double cos_r, const Reduced& reduced) {
  const double s = reduced.negative ? -sin_r : sin_r;
  switch (reduced.quadrant) {
    case 0:
      return {s, cos_r};
    case 1:
      return {cos_r, -s};
    case 2:
      return {-s, -cos_r};
    default:
      return {-cos_r, s};
  }
}

}  // namespace

SinCos sin_cos(double x, int words) {
  if (!std::isfinite(x)) return {x - x, x - x};
  const double size = std::fabs(x);
  if (size < tiny_angle) return {x, 1};
  // Each attempt proves its roundings or doubles the precision; 256 bits
  // decide every double whose hardest case is known (within about 2^-120
  // of a midpoint, relative).
  for (int n = words;; n *= 2) {
    const Reduced reduced =
        size > quarter_pi_below ? reduce(size, n) : Reduced{as_fraction(size), false, 0};
    const SineCosine exact = sine_cosine(reduced.r, n);
    const Rounded sin_r = round_to_double(exact.sin, n);
    const Rounded cos_r = round_to_double(exact.cos, n);
    if ((sin_r.proven && cos_r.proven) || 2 * n > max_words) {
      SinCos result = placed(sin_r.value, cos_r.value, reduced);
      if (x < 0) result.sin = -result.sin;
      return result;
    }
  }
}

}  // namespace launch
